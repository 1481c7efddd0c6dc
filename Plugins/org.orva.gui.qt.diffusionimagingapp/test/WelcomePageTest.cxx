// The welcome page: where its links lead, its form and web view, its resources, and the page
// itself as the web engine runs it.
#include "DiffusionApplicationRun.h"

#include "orvaIDataStorageService.h"
#include "zorbPluginContext.h"

#include <QDesktopServices>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QPluginLoader>
#include <QRegularExpression>

#include <memory>

#include <gtest/gtest.h>

using tarvic::testing::FrameworkRun;

namespace
{

/** Takes the place of the desktop's browser: records the URLs it is asked to open. */
class BrowserStandIn : public QObject
{
  Q_OBJECT

public:
  // The handlers count for the whole process. Qt calls the slot by the name given here, so "open"
  // has to remain a slot that takes a QUrl, and renaming it needs a change in both lines.
  BrowserStandIn()
  {
    QDesktopServices::setUrlHandler("http", this, "open");
    QDesktopServices::setUrlHandler("https", this, "open");
  }
  // Gives both schemes back to the desktop. Otherwise they would stay bound to an object that is
  // gone.
  ~BrowserStandIn() override
  {
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
  }

  QList<QUrl> opened;

public slots:
  void open(const QUrl & url) { opened << url; }
};

/** The result of a script run in the page; invalid when it gave none within 20 s. */
QVariant RunJavaScript(QWebEnginePage * page, const QString & script)
{
  // Shared between this function and the callback: an answer that comes after the time limit still
  // finds valid memory to write to. The flag marks the arrival, because a script without a result
  // answers with an invalid value too.
  auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
  page->runJavaScript(script, [result](const QVariant & value) { *result = { true, value }; });
  // qWaitFor keeps the event loop running, which the answer needs in order to arrive; a plain
  // sleep would block it.
  return QTest::qWaitFor([result]() { return result->first; }, 20000) ? result->second : QVariant();
}

/** Waits until the page has built its buttons (the button field then holds 13 blocks). */
bool WaitForButtons(QWebEnginePage * page)
{
  // Asks again and again, because the field may not exist yet, in which case the script gives 0.
  // The 13 blocks are the 12 module buttons and the closing "clearfloat" element, so a module
  // added to the page changes this number.
  return QTest::qWaitFor(
    [page]() {
      return RunJavaScript(page,
                           "document.getElementById('bttnField') ? document.getElementById('bttnField').children.length : 0")
               .toInt() == 13;
    },
    60000);
}

} // namespace

TEST(WelcomePage, LinksOpenPerspectivesAndBrowsersOrLoadInTheViewOrAreRefused)
{
  FrameworkRun run(DiffusionPlugins(true));
  RunDiffusionApplication(run, [](sylv::IWorkbench * workbench) {
    QWebEnginePage * page = WelcomeWebPage(workbench);
    ASSERT_TRUE(page);
    // Lives inside the body, so the handlers are removed before the workbench shuts down.
    BrowserStandIn browser;
    // An empty text in the last two columns stands for "no change of perspective" and "nothing
    // opened". The table covers near misses such as "myorva", "orvas" and "httpx", which a
    // comparison of only part of the scheme would let through.
    const struct
    {
      const char * url;
      bool loadsInView;
      const char * perspective; // shown afterwards (each case starts in the welcome perspective)
      const char * opened;      // handed to the desktop's browser
    } cases[] = {
      { "orva://orva.perspectives/org.orva.perspectives.diffusiondefault?clear=true", false,
        "org.orva.perspectives.diffusiondefault", "" },
      { "orva://orva.perspectives/org.orva.perspectives.diffusiondefault?clear=false", false,
        "org.orva.perspectives.diffusiondefault", "" },
      { "orva://orva.perspectives/a/b", false, "ab", "" },
      { "orva://orva.perspectives/a%20%20%20b", false, "a b", "" },
      { "ORVA://Orva.Perspectives/ab", false, "ab", "" }, // scheme and host are not case-sensitive in URLs
      { "orva://orva.elsewhere/org.orva.perspectives.diffusiondefault", false, "", "" },
      { "orva://orva.perspectives", false, "", "" },
      { "orva://orva.perspectives/org.orva.perspectives.unknown", false, "", "" },
      { "myorva://orva.perspectives/ab", false, "", "" },
      { "orvas://orva.perspectives/ab", false, "", "" },
      { "https://www.orva-platform.org", false, "", "https://www.orva-platform.org" },
      { "http://example.org/news?page=2", false, "", "http://example.org/news?page=2" },
      { "xhttp://example.org/", false, "", "" },
      { "httpx://example.org/", false, "", "" },
      { "qrc:/org.orva.gui.qt.welcomescreen/orvadiffusionimagingappwelcomeview.html", true, "", "" },
      { "file:///tmp/notes.html", true, "", "" },
      { "javascript:alert(1)", false, "", "" },
      { "ftp://example.org/file", false, "", "" },
      { "data:text/html,<b>bold</b>", false, "", "" },
      { "about:blank", false, "", "" },
    };
    sylv::IWorkbenchWindow::Pointer window = workbench->GetActiveWorkbenchWindow();
    for (const auto & link : cases)
    {
      // Goes back to the welcome perspective before each link. Otherwise a refused link could not
      // be told from one that leads to the perspective the previous case left open.
      workbench->ShowPerspective(WelcomePerspective, window);
      browser.opened.clear();
      const QUrl url(QString::fromUtf8(link.url));
      EXPECT_EQ(AcceptsLink(page, url), link.loadsInView) << link.url;
      // The first character tells whether a text is empty: for "" it is the terminating zero, and
      // the welcome perspective is expected to stay.
      EXPECT_EQ(PerspectiveOf(workbench), *link.perspective ? QString(link.perspective) : WelcomePerspective) << link.url;
      // Compares the whole list, so a link opened twice fails as well as one not opened at all.
      EXPECT_EQ(browser.opened, *link.opened ? QList<QUrl>{ QUrl(link.opened) } : QList<QUrl>()) << link.url;
    }
  });
}

TEST(WelcomePage, AnOrvaLinkBringsTheRenderWindowEditorOfTheActiveStorageToTheFront)
{
  FrameworkRun run(DiffusionPlugins(true));
  RunDiffusionApplication(run, [&run](sylv::IWorkbench * workbench) {
    QWebEnginePage * page = WelcomeWebPage(workbench);
    ASSERT_TRUE(page);
    sylv::IWorkbenchPage::Pointer workbenchPage = PageOf(workbench);
    // The only reference is the fixture's render window editor; the welcome page is not counted
    // here although it sits in the editor area.
    ASSERT_EQ(workbenchPage->GetEditorReferences().size(), 1);
    // Kept for the whole test, so that each check below compares against the same editor part.
    sylv::IEditorPart::Pointer editor = workbenchPage->GetEditorReferences().first()->GetEditor(true);
    EXPECT_NE(workbenchPage->GetActiveEditor(), editor); // the welcome page is in front

    // A refused link leaves the welcome page in front.
    AcceptsLink(page, QUrl("orva://orva.elsewhere/org.orva.perspectives.diffusiondefault"));
    EXPECT_NE(workbenchPage->GetActiveEditor(), editor);

    // With another storage active, the editor shows no longer the active storage: left as it is.
    zorbPluginContext * context = run.Framework().getPluginContext();
    const zorbServiceReference reference = context->getServiceReference(orva::IDataStorageService::ID);
    auto * service = qobject_cast<orva::IDataStorageService *>(context->getService(reference));
    ASSERT_TRUE(service);
    // The new storage becomes the active one while the editor still shows the default storage. The
    // link is otherwise a good one, so only the storage can keep the editor in the background.
    service->SetActiveDataStorage(service->CreateDataStorage("other"));
    AcceptsLink(page, QUrl("orva://orva.perspectives/ab"));
    EXPECT_NE(workbenchPage->GetActiveEditor(), editor);

    // With the default storage active again, the editor matches it, and the next link brings it to
    // the front.
    service->SetActiveDataStorage(service->GetDefaultDataStorage());
    AcceptsLink(page, QUrl("orva://orva.perspectives/org.orva.perspectives.diffusiondefault?clear=false"));
    EXPECT_EQ(workbenchPage->GetActiveEditor(), editor);
    // Gives back the use taken by getService above; the service itself is left with its default
    // storage active.
    context->ungetService(reference);
  });
}

TEST(WelcomePage, TheFormHoldsTheWebViewBelowItsEmptyLayoutAndIsBuiltOnce)
{
  FrameworkRun run(DiffusionPlugins(false));
  RunDiffusionApplication(run, [](sylv::IWorkbench * workbench) {
    QWidget * window = workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl();
    const QList<QWebEngineView *> views = window->findChildren<QWebEngineView *>();
    // Guards first() below, which must not be called on an empty list.
    ASSERT_EQ(views.size(), 1);
    QWidget * parent = views.first()->parentWidget();
    EXPECT_EQ(parent->windowTitle(), "QorvaTemplate");
    auto * grid = qobject_cast<QGridLayout *>(parent->layout());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->objectName(), "gridLayout");
    EXPECT_EQ(grid->spacing(), 6);
    EXPECT_EQ(grid->contentsMargins(), QMargins(0, 0, 0, 0));
    // Checks that the cell holds an item before asking that item for its layout, as itemAtPosition
    // gives null for an empty cell.
    ASSERT_TRUE(grid->itemAtPosition(0, 0) && grid->itemAtPosition(0, 0)->layout());
    EXPECT_EQ(grid->itemAtPosition(0, 0)->layout()->objectName(), "m_WebViewLayout");
    EXPECT_EQ(grid->itemAtPosition(0, 0)->layout()->count(), 0);
    ASSERT_TRUE(grid->itemAtPosition(1, 0));
    // The view sits in row 1, below the named layout in row 0, which stays empty: the view is
    // placed in the grid itself.
    EXPECT_EQ(grid->itemAtPosition(1, 0)->widget(), views.first());
    const QUrl welcome("qrc:/org.orva.gui.qt.welcomescreen/orvadiffusionimagingappwelcomeview.html");
    // Loading runs in the background, so the address is waited for instead of read once.
    EXPECT_TRUE(QTest::qWaitFor([&views, &welcome]() { return views.first()->url() == welcome; }, 20000))
      << views.first()->url().toString().toStdString();
    // The page is a child of the form and not of the view, so its lifetime is tied to the form's.
    EXPECT_EQ(views.first()->page()->parent(), parent);

    // Asks the part to build its controls a second time in the same parent. It must notice that
    // they exist; a second view would also make WelcomeWebPage return null.
    workbench->GetIntroManager()->GetIntro()->CreatePartControl(parent);
    EXPECT_EQ(window->findChildren<QWebEngineView *>().size(), 1);
  });
}

TEST(WelcomePage, EveryPictureThePageNamesIsAmongTheResourcesAtItsSize)
{
  QPluginLoader loader(DiffusionPlugin());
  // Loading the library registers the resources compiled into it, which makes the ":/" paths below
  // readable without a framework or a web engine. If it fails, every later check would fail for
  // the wrong reason.
  ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
  const QString folder = ":/org.orva.gui.qt.welcomescreen/";
  QFile script(folder + "function.js");
  ASSERT_TRUE(script.open(QIODevice::ReadOnly));
  QStringList pictures;
  // Takes quoted names with or without the "pics/" prefix and keeps the bare file name: both
  // "pics/07ivim.png" and "07ivim.png" give "07ivim.png". A name with a hyphen would not match and
  // would go unchecked.
  QRegularExpressionMatchIterator names =
    QRegularExpression("\"(?:pics/)?(\\w+\\.png)\"").globalMatch(QString::fromUtf8(script.readAll()));
  while (names.hasNext())
  {
    pictures << names.next().captured(1);
  }
  // 12 buttons with two pictures each and two single pictures make 26. Repeated names are not
  // merged, so naming a picture twice in the script also changes the count.
  EXPECT_EQ(pictures.size(), 12 * 2 + 2); // still and highlighted buttons, experimental, close
  for (const QString & picture : pictures)
  {
    const QSize expected = picture == "popup_bttn_close.png" ? QSize(10, 10) : QSize(136, 123);
    // A picture that is missing or cannot be read gives a null image of size 0 x 0, so this one
    // comparison covers existence, format and size.
    EXPECT_EQ(QImage(folder + "pics/" + picture).size(), expected) << picture.toStdString();
  }
  EXPECT_FALSE(QImage(folder + "pics/background.jpg").isNull());
  for (const char * page : { "orvadiffusionimagingappwelcomeview.html", "style.css" })
  {
    EXPECT_TRUE(QFile::exists(folder + page)) << page;
  }
  EXPECT_EQ(QImage(":/org.orva.gui.qt.diffusionimagingapp/app-icon.png").size(), QSize(48, 48));
  EXPECT_FALSE(QImage(":/org.orva.gui.qt.diffusionimagingapp/resources/perspectives/icon_home.png").isNull());
  // The page is served from its own folder only.
  EXPECT_FALSE(QFile::exists(":/org.orva.gui.qt.diffusionimagingapp/resources/welcome/style.css"));
}

TEST(WelcomePage, ThePageBuildsItsButtonsAndShowsOnePopUpAtATime)
{
  FrameworkRun run(DiffusionPlugins(false));
  RunDiffusionApplication(run, [](sylv::IWorkbench * workbench) {
    QWebEnginePage * page = WelcomeWebPage(workbench);
    ASSERT_TRUE(page);
    // The page's script builds the buttons after loading, so the checks below depend on this wait.
    ASSERT_TRUE(WaitForButtons(page)) << "the page built no buttons";
    EXPECT_EQ(page->title(), "ORVA Diffusion Imaging App");
    EXPECT_EQ(RunJavaScript(page, "document.querySelector('h1').textContent").toString(), "Welcome to ORVA Diffusion!");
    EXPECT_EQ(RunJavaScript(
                page,
                "Array.from(document.querySelectorAll('#welcomeText a')).map(a => a.textContent + ' ' + a.href).join('|')")
                .toString(),
              "help perspective orva://orva.perspectives/org.sylvar.perspectives.help?clear=true|"
              "Work with ORVA Diffusion orva://orva.perspectives/org.orva.perspectives.diffusiondefault?clear=true");

    // One wrapper per module, in order, with its picture, text link and "more info" link.
    const QString diffusion = "orva://orva.perspectives/org.orva.perspectives.diffusiondefault?clear=false";
    // Turns each wrapper into one line of comma-separated parts. The ">" in the selector takes
    // direct children only, and the class leaves out the closing "clearfloat" block, so 12 lines
    // remain of the 13 blocks.
    const QStringList buttons =
      RunJavaScript(
        page,
        "Array.from(document.querySelectorAll('#bttnField > .bttnWrap')).map(w => [w.id, w.querySelector('img.modBttn').id,"
        " w.querySelector('a').href, w.querySelector('.txtLink').textContent, "
        "w.querySelector('.popUpLink').textContent].join(','))")
        .toStringList();
    const QStringList names{ "Dicom Import",     "IVIM",          "Preprocessing",  "Quantification",
                             "Tractography",     "Connectomics",  "Synthetic Data", "Registration",
                             "Image Processing", "Visualization", "Utilities",      "ORVA Downloads & News" };
    // Has to be an ASSERT: the loop reads buttons[i] for each expected name.
    ASSERT_EQ(buttons.size(), names.size());
    for (int i = 0; i < names.size(); ++i)
    {
      // Only the last module, at index 11, leads to the web. An element's href is the resolved
      // address, so a bare host is reported with a slash at its end.
      const QString link = i == 11 ? "https://www.orva-platform.org/" : diffusion;
      // For i = 1 the expected line is "wrapperIVIM,bttnIVIM," followed by the diffusion link and
      // ",IVIM,more info >>". The ids contain the module name unchanged, spaces included.
      EXPECT_EQ(buttons[i],
                QStringList({ "wrapper" + names[i], "bttn" + names[i], link, names[i], "more info >>" }).join(','));
    }
    EXPECT_EQ(RunJavaScript(page, "document.querySelector('#bttnField').lastElementChild.className").toString(),
              "clearfloat");
    // Joins the parents of all experimental marks, so a mark on any second module would lengthen
    // the text and fail.
    EXPECT_EQ(
      RunJavaScript(page, "Array.from(document.querySelectorAll('.expPic')).map(p => p.parentNode.id).join()").toString(),
      "linkRegistration");

    // The picture changes while the mouse is over it, also through the experimental mark.
    const QString hover =
      "function over(id, type) { document.getElementById(id).dispatchEvent(new MouseEvent(type, {bubbles: true})); }";
    // The answer is the value of the script's last expression, here the picture's address right
    // after the event. The helper function is defined anew in each script that uses it, which
    // JavaScript allows.
    EXPECT_EQ(
      RunJavaScript(page, hover + "over('bttnIVIM', 'mouseover'); document.getElementById('bttnIVIM').src").toString(),
      "qrc:/org.orva.gui.qt.welcomescreen/pics/07aivim.png");
    EXPECT_EQ(
      RunJavaScript(page, hover + "over('bttnIVIM', 'mouseout'); document.getElementById('bttnIVIM').src").toString(),
      "qrc:/org.orva.gui.qt.welcomescreen/pics/07ivim.png");
    // These events do not bubble, so the mark needs handlers of its own that change the button
    // beneath it. The variables "mark" and "b" become globals of the page, and the next script
    // uses them; it must run after this one in the same loaded page.
    EXPECT_EQ(RunJavaScript(page,
                            "var mark = document.querySelector('.expPic'); mark.dispatchEvent(new MouseEvent('mouseover'));"
                            "var b = document.getElementById('bttnRegistration'); b.className + ' ' + b.src")
                .toString(),
              "modBttnHover qrc:/org.orva.gui.qt.welcomescreen/pics/12aregistration.png");
    EXPECT_EQ(RunJavaScript(page, "mark.dispatchEvent(new MouseEvent('mouseout')); b.className + ' ' + b.src").toString(),
              "modBttn qrc:/org.orva.gui.qt.welcomescreen/pics/12registration.png");

    // One pop-up at a time: the one clicked last, or the one under the mouse.
    const QString popups =
      "Array.from(document.querySelectorAll('#popupAnchor > #popup')).map(p => p.querySelector('#contHeadline').textContent"
      " + '/' + (p.querySelector('#contDescription').textContent.length > 0) + '/' + "
      "p.querySelector('#bttnClose').src).join('|')";
    // The result is of no interest, but RunJavaScript returns only after the script has answered,
    // so the click has been handled before the next check.
    RunJavaScript(page, "document.getElementById('popupIVIM').click()");
    // Lists each pop-up as headline, whether it has a description, and the close picture. Two open
    // at once would be joined by "|" and fail the comparison. The space before the slash belongs
    // to the headline.
    EXPECT_EQ(RunJavaScript(page, popups).toString(),
              "IVIM /true/qrc:/org.orva.gui.qt.welcomescreen/pics/popup_bttn_close.png");
    // Clicks without closing the first pop-up, so the check shows that the new one replaces it.
    RunJavaScript(page, "document.getElementById('popupTractography').click()");
    EXPECT_EQ(RunJavaScript(page, popups).toString(),
              "Tractography /true/qrc:/org.orva.gui.qt.welcomescreen/pics/popup_bttn_close.png");
    // The mouse event tells the page which link is under the mouse, and showPopUpWindow then opens
    // the pop-up for that link. Calling it in the same script spares the test any waiting.
    RunJavaScript(page, hover + "over('popupConnectomics', 'mouseover'); showPopUpWindow();");
    EXPECT_EQ(RunJavaScript(page, popups).toString(),
              "Connectomics /true/qrc:/org.orva.gui.qt.welcomescreen/pics/popup_bttn_close.png");
    RunJavaScript(page, "document.getElementById('bttnClose').click()");
    // With no pop-up left the list is empty and joins to an empty text. Since an invalid result
    // also converts to an empty text, this check alone could not tell a script that never
    // answered.
    EXPECT_EQ(RunJavaScript(page, popups).toString(), "");
    RunJavaScript(page, hover + "over('bttnIVIM', 'mouseover'); showPopUpWindow();"); // nothing under the mouse to describe
    EXPECT_EQ(RunJavaScript(page, popups).toString(), "");
  });
}

#include "WelcomePageTest.moc"
