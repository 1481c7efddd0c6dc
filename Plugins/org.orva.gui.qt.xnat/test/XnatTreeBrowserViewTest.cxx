// The XNAT tree browser in a running workbench against the stand-in server: connecting and
// disconnecting (and what a waiting call holds back), a refused login, clicks on each kind of
// object and the buttons that follow the current row, the search, the renewal question and the time-out, the context menu by
// kind, resource folders, new subjects and experiments on the server, the copied address and a failing fetch.
#include "XnatPluginTesting.h"
#include "XnatTreeBrowserViewTesting.h"

#include "QorvaPreferencesDialog.h"
#include "QorvaXnatConnectionPreferences.h"
#include "QorvaXnatSessionRegistrar.h"
#include "orvaDialogRecorder.h"
#include "orvaScreenshotTesting.h"
#include "tarvicWatchdog.h"
#include "tarvicXnatHeldRequestWatch.h"
#include "zorbXnatSession.h"

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QInputDialog>
#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using tarvic::testing::DialogRecorder;
using tarvic::testing::FrameworkRun;
using tarvic::testing::Watchdog;
using tarvic::testing::XnatHeldRequestWatch;
using tarvic::testing::XnatLoggedRequest;
using tarvic::testing::XnatTestScope;
using xnatplugintest::Browser;
using xnatplugintest::RunBrowser;

namespace
{

using xnatplugintest::CountRequests;
using xnatplugintest::Requests;

// Calling the static function needs no XnatTestScope object, so the value can be set up once for
// the whole file. Every login here that is meant to succeed uses it.
const QString Password = XnatTestScope::Password();


/** The query of the last request of that method and path. */
QList<QPair<QString, QString>> QueryOf(const XnatTestScope & scope, const QString & method, const QString & path)
{
  // Each match overwrites the one before, so the last request of that method and path wins. When
  // none matches, the list stays empty and a comparison or contains() on it fails instead of
  // crashing.
  QList<QPair<QString, QString>> query;
  for (const tarvic::testing::XnatLoggedRequest & request : scope.RequestLog())
  {
    if (request.method == method && request.path == path)
    {
      query = request.query;
    }
  }
  return query;
}

bool IsShown(const Browser & browser, const char * name)
{
  // Looks the widget up by object name at any depth below the window. Visibility in Qt includes
  // the ancestors, so a panel inside a hidden parent counts as not shown, and so does a name that
  // no widget bears.
  const QWidget * widget = browser.window->findChild<QWidget *>(name);
  return widget && widget->isVisible();
}

// The button toggles, so this may only be called while disconnected: a second call would close the
// session again. The row is counted right after the click, which relies on click() returning only
// once the login is over. A failed ASSERT leaves this helper but not the test that called it.
void Connect(const Browser & browser)
{
  browser.connect->click();
  ASSERT_EQ(browser.Model()->rowCount(), 1);
}

TEST(XnatTreeBrowserView, ConnectShowsOneServerRowAndDisconnectEmptiesIt)
{
  // Declared first and therefore destroyed last, so the watchdog still exists while the scope is
  // taken down. The other tests keep the same order.
  Watchdog watchdog;
  XnatTestScope scope;
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    EXPECT_EQ(browser.connect->toolTip(), "Connect");
    EXPECT_FALSE(browser.searchField->isEnabled());
    EXPECT_EQ(browser.Model()->rowCount(), 0);

    // While the login waits (the server holds it), nothing starts a second call and the view
    // stays open.
    scope.SetRules({ QJsonObject{ { "path", "JSESSION$" }, { "hold", true } } });
    // Has to exist before the click that sends the login, or the held request would go unnoticed.
    XnatHeldRequestWatch held(scope);
    // Proves afterwards that the handler ran. Without it, the expectations inside the handler
    // would pass unseen if no request were ever held.
    bool checked = false;
    // Runs while the click in Connect() further down is still on the stack, so it sees the browser
    // in the middle of the login.
    QObject::connect(&held, &XnatHeldRequestWatch::Held, [&](const XnatLoggedRequest & request) {
      checked = true;
      EXPECT_TRUE(browser.view->IsWaiting());
      EXPECT_FALSE(browser.connect->isEnabled());
      EXPECT_FALSE(browser.tree->isEnabled());
      EXPECT_TRUE(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
      browser.connect->click(); // refused: the button is disabled
      QDockWidget * dock = nullptr;
      // Climbs from the tree to the dock that contains it. If there is none, the loop ends at the
      // top with a null pointer and the check below fails.
      for (QWidget * widget = browser.tree; widget && !dock; widget = widget->parentWidget())
      {
        dock = qobject_cast<QDockWidget *>(widget);
      }
      // QWidget::close() returns false when the widget ignores the close event, which is how the
      // view refuses to go away during a call.
      EXPECT_TRUE(dock && !dock->close());
      // Comes last, because the answer lets the login go on and the waiting state checked above
      // would end.
      scope.Release(request);
    });
    Connect(browser);
    EXPECT_TRUE(checked);
    // Counts both verbs, so the test does not depend on which one opens the session. A sum of 1
    // shows that the click made while waiting sent no second login.
    EXPECT_EQ(CountRequests(scope, "POST", "/data/JSESSION") + CountRequests(scope, "GET", "/data/JSESSION"), 1);
    // Qt returns null here once every override cursor has been restored, so a wait cursor left
    // behind by the login would be noticed.
    EXPECT_FALSE(QApplication::overrideCursor());
    // Ends the holding. A later request for a path ending in JSESSION is answered at once and does
    // not run the handler's waiting checks a second time.
    scope.SetRules({});

    const QModelIndex server = browser.Model()->index(0, 0);
    EXPECT_EQ(server.data().toString(), scope.Url());
    EXPECT_EQ(browser.connect->toolTip(), "Disconnect");
    EXPECT_TRUE(browser.connect->isEnabled());
    EXPECT_TRUE(browser.searchField->isEnabled() && browser.searchMode->isEnabled());
    EXPECT_FALSE(browser.upload->isEnabled() || browser.download->isEnabled() || browser.createFolder->isEnabled());

    const QModelIndex project = browser.Path({ "Kidney study" });
    EXPECT_EQ(browser.Rows(project), (QStringList{ "S01", "S02", "S03", "Resources" }));
    tarvic::testing::SaveScreenshot(browser.window, "xnat-tree-browser-connected");

    // Opens the project panel, and the next line types a search, so that the disconnect has
    // something to clear. Otherwise the checks for a hidden panel and an empty field would hold
    // without any work being done.
    browser.Click(project);
    EXPECT_TRUE(IsShown(browser, "wgtProjectInfo"));
    browser.searchField->setText("S0");
    browser.connect->click();
    EXPECT_EQ(browser.Model()->rowCount(), 0);
    EXPECT_EQ(browser.connect->toolTip(), "Connect");
    EXPECT_FALSE(IsShown(browser, "wgtProjectInfo"));
    EXPECT_EQ(browser.searchField->text(), "");
    EXPECT_FALSE(browser.searchField->isEnabled() || browser.searchMode->isEnabled() || browser.createFolder->isEnabled());
    EXPECT_EQ(QorvaXnatSessionRegistrar::FindRegisteredSession(), nullptr);
    // The disconnect must end the session on the server as well as remove the registered one in
    // the client.
    EXPECT_EQ(scope.SessionCount(), 0);
  });
}

TEST(XnatTreeBrowserView, AFailedConnectSaysWhyOpensTheConnectionPageAndConnectsAfterItsOk)
{
  Watchdog watchdog;
  XnatTestScope scope;
  RunBrowser(scope, "Wr0ng-S3cret", [&](Browser & browser, FrameworkRun & run) {
    // Taken before the click, so that the comparison further down counts only what the failed
    // connect adds to the log.
    const size_t infoLines = run.Log().Find("", lumlog::Info).size();
    DialogRecorder dialogs;
    QString page;
    QString statusMeanwhile;
    // The answer is queued before the click, because the dialog opens inside click(). It reads the
    // page and the status line while the dialog is still up, which is the only moment that shows
    // whether the reason is given before the dialog closes. The cast relies on the dialog being
    // the preferences dialog, which the class name check below confirms.
    dialogs.Answer([&](QDialog & dialog) {
      page = static_cast<QorvaPreferencesDialog &>(dialog).GetSelectedPageId();
      statusMeanwhile = browser.StatusLine();
      dialog.reject(); // Cancel
      return dialog.result();
    });
    browser.connect->click();
    ASSERT_EQ(dialogs.Dialogs().size(), 1);
    EXPECT_EQ(dialogs.Dialogs()[0].className, "QorvaPreferencesDialog");
    EXPECT_EQ(page, xnatplugintest::PageId);
    // The cause is said in the browser, already while the page is open.
    const QString refused = "Connecting failed: the server refused the user name or password.";
    EXPECT_EQ(statusMeanwhile, refused);
    // Checked a second time after the cancel: closing the page must not wipe the reason from the
    // line.
    EXPECT_EQ(browser.StatusLine(), refused);
    tarvic::testing::SaveScreenshot(browser.window, "xnat-tree-browser-failed-connect");
    EXPECT_EQ(QorvaXnatSessionRegistrar::FindRegisteredSession(), nullptr);
    EXPECT_EQ(browser.connect->toolTip(), "Connect");
    EXPECT_FALSE(browser.searchField->isEnabled());
    EXPECT_EQ(browser.Model()->rowCount(), 0);
    EXPECT_EQ(run.Log().Find("", lumlog::Info).size(), infoLines + 1); // the failure, said once
    // A password must not reach the log, not even a refused one.
    EXPECT_EQ(run.Log().Count("Wr0ng-S3cret"), 0);

    // Corrected on the page that the failure opens and confirmed with OK: connected at once.
    dialogs.Answer([&](QDialog & dialog) {
      // Only the password is corrected. The server and user name stand on the page as they were.
      dialog.findChild<QLineEdit *>("inXnatPassword")->setText(Password);
      dialog.accept();
      return dialog.result();
    });
    browser.connect->click();
    // The cancelled page changed nothing, so this click fails with the old password first and
    // opens the page a second time. OK then connects within the same click, hence two dialogs in
    // all and one row in the tree.
    EXPECT_EQ(dialogs.Dialogs().size(), 2);
    EXPECT_EQ(browser.Model()->rowCount(), 1);
    EXPECT_EQ(browser.connect->toolTip(), "Disconnect");
    // A successful connect also clears the message that the failure left behind.
    EXPECT_EQ(browser.StatusLine(), "");
  });
}

/** Answers the next resource-folder question with `name`, keeping what it proposed. */
void AnswerFolderName(DialogRecorder & dialogs, const QString & name, QStringList & seen)
{
  // The name is captured by value because the answer runs after this function has returned. `seen`
  // is captured by reference and must outlive the question.
  dialogs.Answer([name, &seen](QDialog & dialog) {
    auto & input = static_cast<QInputDialog &>(dialog);
    // Read before the text is replaced, so the third entry is the proposed name. Each question
    // appends three strings, so a list used for several questions keeps growing.
    seen << input.windowTitle() << input.labelText() << input.textValue();
    input.setTextValue(name);
    // The returned value is the outcome of the dialog, which is not accepted in any other way
    // here. The cast makes the lambda return the int that exec() would.
    return int(QDialog::Accepted);
  });
}

TEST(XnatTreeBrowserView, AServerThatGoesAwayIsReportedOnceAndTheNextConnectSaysWhy)
{
  Watchdog watchdog;
  // The test stops its server halfway, so it starts one of its own and leaves the server of the
  // other tests running. Declared before the scope, which refers to it, so that it is destroyed
  // after it.
  std::unique_ptr<tarvic::testing::XnatTestServer> server = tarvic::testing::XnatTestServer::StartPrivate();
  XnatTestScope scope(QStringLiteral("default"), *server);
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    Connect(browser);
    const QModelIndex kidney = browser.Path({ "Kidney study" });
    // Finds S01 while the server still answers, but does not open it. Its children are therefore
    // not loaded, and the expansion below has to ask the stopped server.
    const QModelIndex s01 = browser.Model()->index(0, 0, kidney);
    server->Stop();

    // One expansion, as the tree view does it (a fetch, then layouts that ask again): one box,
    // named by the network layer's code, and the line under the tree.
    xnatplugintest::ForgetTheLastHttpCode();
    DialogRecorder dialogs;
    browser.tree->expand(s01);
    // Each layout gives the view a new chance to ask for the children of the open row. A row that
    // fetched again after a failure would show up as further boxes or requests here.
    for (int layout = 0; layout < 3; ++layout)
    {
      browser.tree->doItemsLayout();
      QApplication::processEvents();
    }
    EXPECT_EQ(dialogs.Titles(), QStringList{ "ConnectionRefusedError - 1" });
    // value(0) gives an empty entry when no box was seen, so a missing box fails the comparison
    // instead of reading past the end of the list.
    EXPECT_EQ(dialogs.Dialogs().value(0).informativeText, "Listing of S01 failed! Connection refused");
    EXPECT_EQ(browser.StatusLine(), "Listing of S01 failed! Connection refused");
    EXPECT_EQ(browser.Model()->rowCount(s01), 0);
    // Opened anew, the row is tried again: the same code right after is not shown twice, the
    // next time it is again.
    for (int again = 0; again < 2; ++again)
    {
      browser.tree->collapse(s01);
      browser.tree->expand(s01);
      browser.tree->doItemsLayout();
    }
    // One box from the first expansion, none from the first reopening and one from the second make
    // 2.
    EXPECT_EQ(dialogs.Titles().size(), 2);

    // A new resource folder, from the menu or the button: one box each.
    QStringList seen;
    for (const bool button : { false, true })
    {
      // A code that repeats the last one is not shown again at once, as the loop above has just
      // checked. Forgetting it makes sure that each round gets its own box.
      xnatplugintest::ForgetTheLastHttpCode();
      // Lets the check look only at this round. Two boxes have been seen so far, so the first
      // round reads from index 2; it adds the question and the error, so the second reads from
      // index 4.
      const int before = dialogs.Dialogs().size();
      AnswerFolderName(dialogs, "data", seen);
      if (button)
      {
        // The button acts on the current row, so the project is clicked first. The menu helper is
        // given its row instead.
        browser.Click(kidney);
        browser.createFolder->click();
      }
      else
      {
        browser.TriggerContextMenuEntry(kidney, "Add resource folder");
      }
      EXPECT_EQ(dialogs.Titles().mid(before), (QStringList{ "Create XNAT resource folder", "ConnectionRefusedError - 1" }))
        << button;
      EXPECT_EQ(browser.StatusLine(), "Creating the resource folder data failed! Connection refused");
    }

    // A connect to the server that went away says why in the browser.
    browser.connect->click(); // disconnect
    // The first press closed the session on the client side, so this one starts a new login, which
    // fails. No answer is queued for the page that opens, and the recorder deals with it by
    // itself.
    browser.connect->click();
    EXPECT_EQ(browser.StatusLine(), "Connecting failed: Connection refused");
    tarvic::testing::SaveScreenshot(browser.window, "xnat-tree-browser-connection-refused");
    EXPECT_EQ(dialogs.Dialogs().last().className, "QorvaPreferencesDialog");
  });
}

TEST(XnatTreeBrowserView, ClicksSetTheButtonsAndShowTheInfoPanel)
{
  Watchdog watchdog;
  XnatTestScope scope;
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    Connect(browser);
    const QModelIndex mr1 = browser.Path({ "Kidney study", "S01", "S01_MR1" });
    const QModelIndex scans = browser.Row(mr1, "Scans");
    const QModelIndex scan = browser.Model()->index(0, 0, scans);
    // A row has no children in the model until it has been opened, so the scan and then its
    // resource are expanded before index(0, 0, ...) is taken below them.
    browser.Expand(scan);
    const QModelIndex resource = browser.Model()->index(0, 0, scan);
    browser.Expand(resource);
    // One line per kind of object, clicked in this order. mr1.parent() is the subject S01 and
    // mr1.parent().parent() the project. The experiment appears twice, around its "Resources" row,
    // so the panel has to disappear for the folder and come back afterwards.
    const struct
    {
      QModelIndex index;
      bool download, createFolder, upload;
      const char * info; // the info widget shown afterwards
    } table[] = {
      { browser.Model()->index(0, 0), false, false, false, nullptr },
      { mr1.parent().parent(), false, true, false, "wgtProjectInfo" },
      { mr1.parent(), false, true, false, "wgtSubjectInfo" },
      { mr1, false, true, false, "wgtExperimentInfo" },
      // Other objects show no info: never the experiment clicked before.
      { browser.Row(mr1, "Resources"), false, true, false, nullptr },
      { mr1, false, true, false, "wgtExperimentInfo" },
      { scans, false, false, false, nullptr },
      { scan, true, false, false, nullptr },
      { resource, false, false, true, nullptr },
      { browser.Model()->index(0, 0, resource), true, false, false, nullptr },
      { browser.Model()->index(0, 0, browser.Row(mr1, "Assessments")), false, false, false, nullptr },
    };
    for (const auto & row : table)
    {
      // Used only in the failure messages, to tell which line of the table went wrong.
      const std::string name = row.index.data().toString().toStdString();
      browser.Click(row.index);
      EXPECT_EQ(browser.tree->currentIndex(), row.index) << name;
      EXPECT_EQ(browser.download->isEnabled(), row.download) << name;
      EXPECT_EQ(browser.createFolder->isEnabled(), row.createFolder) << name;
      EXPECT_EQ(browser.upload->isEnabled(), row.upload) << name;
      for (const char * info : { "wgtProjectInfo", "wgtSubjectInfo", "wgtExperimentInfo" })
      {
        // Checks all three panels after each click, so an old one that stays open fails too.
        // QByteArray compares the characters and not the pointers. For S01 the expected values are
        // false, true, false; with a null `info` all three must be hidden.
        EXPECT_EQ(IsShown(browser, info), row.info && QByteArray(info) == row.info) << name << " " << info;
      }
    }

    // A file has no children, and shows no arrow that would open to nothing.
    const QModelIndex file = browser.Model()->index(0, 0, resource);
    EXPECT_FALSE(browser.Model()->hasChildren(file));
    EXPECT_FALSE(browser.Model()->canFetchMore(file));

    // The subject's details come from the server.
    scope.ClearRequestLog();
    browser.Click(mr1.parent());
    // The details come from the listing of all subjects of the project, with extra columns, and
    // not from an address of the subject. The comparison is exact, so the order of the parameters
    // counts as well.
    EXPECT_EQ(QueryOf(scope, "GET", "/data/archive/projects/P1/subjects"),
              (QList<QPair<QString, QString>>{ { "columns", "dob,gender,handedness,weight,height" },
                                               { "format", "json" } }));
    auto * info = browser.window->findChild<QWidget *>("wgtSubjectInfo");
    EXPECT_EQ(info->findChild<QLineEdit *>("handednessLineEdit")->text(), "right");
    EXPECT_EQ(info->findChild<QLabel *>("labelLabel")->text(), "ID:");
    // The field shows the server's id of the subject, while the tree shows its label S01.
    EXPECT_EQ(info->findChild<QLineEdit *>("labelLineEdit")->text(), "XNAT_S00001");
    EXPECT_EQ(info->findChild<QLabel *>("breadcrumbLabel")->text(), "Project:Kidney study");
    tarvic::testing::SaveScreenshot(browser.window, "xnat-tree-browser-subject");
    browser.Click(mr1);
    // The log was last cleared before the click on the subject, so the count covers both clicks
    // and shows that the experiment's details were asked for once.
    EXPECT_EQ(CountRequests(scope, "GET", "/data/archive/projects/P1/subjects/S01/experiments"), 1);
    EXPECT_EQ(browser.window->findChild<QWidget *>("wgtExperimentInfo")->findChild<QLineEdit *>("modalityLineEdit")->text(),
              "MR");
  });
}

TEST(XnatTreeBrowserView, TheButtonsFollowTheCurrentRowMadeByARightClickOrTheKeyboard)
{
  Watchdog watchdog;
  XnatTestScope scope;
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    Connect(browser);
    const QModelIndex scans = browser.Row(browser.Path({ "Kidney study", "S01", "S01_MR1" }), "Scans");
    const QModelIndex scan = browser.Model()->index(0, 0, scans);
    browser.Expand(scan);
    const QModelIndex resource = browser.Model()->index(0, 0, scan);

    // The row must be inside the visible area, or the centre computed below would lie outside the
    // viewport and the click would miss it.
    browser.tree->scrollTo(scan);
    // visualRect() is in viewport coordinates, so the event goes to the viewport and not to the
    // tree itself.
    QTest::mouseClick(browser.tree->viewport(), Qt::RightButton, Qt::NoModifier, browser.tree->visualRect(scan).center());
    // Stops here if the click missed, because the key presses below start from this row.
    ASSERT_EQ(browser.tree->currentIndex(), scan);
    EXPECT_TRUE(browser.download->isEnabled());

    // The steps build on each other. Down from the opened scan reaches its resource, Up returns to
    // the scan, and Up again reaches "Scans", since this scan is its first child.
    const struct
    {
      Qt::Key key;
      QModelIndex current;
      bool download, createFolder, upload;
    } keys[] = {
      { Qt::Key_Down, resource, false, false, true },
      { Qt::Key_Up, scan, true, false, false },
      { Qt::Key_Up, scans, false, false, false },
    };
    browser.tree->setFocus();
    for (const auto & step : keys)
    {
      QTest::keyClick(browser.tree, step.key);
      const std::string name = step.current.data().toString().toStdString();
      // An ASSERT, because one wrong step would make every later one start from the wrong row.
      ASSERT_EQ(browser.tree->currentIndex(), step.current) << name;
      EXPECT_EQ(browser.download->isEnabled(), step.download) << name;
      EXPECT_EQ(browser.createFolder->isEnabled(), step.createFolder) << name;
      EXPECT_EQ(browser.upload->isEnabled(), step.upload) << name;
    }
  });
}

TEST(XnatTreeBrowserView, TheInfoPanelFollowsTheCurrentRowMadeByARightClickOrTheKeyboard)
{
  Watchdog watchdog;
  XnatTestScope scope;
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    Connect(browser);
    const QModelIndex server = browser.Model()->index(0, 0);
    const QModelIndex kidney = browser.Row(server, "Kidney study");
    const QModelIndex empty = browser.Row(server, "Empty project");
    const QModelIndex protocol = browser.Path({ "Kidney study", "Resources", "protocol" });
    const QModelIndex s01 = browser.Row(kidney, "S01");
    // With S01 closed, the row below it is S02. If it were open, the Down key would go to one of
    // its children.
    browser.tree->collapse(s01);
    // The ASSERT inside returns from this lambda only, so a missed click is reported but the test
    // goes on.
    const auto rightClick = [&](const QModelIndex & index) {
      browser.tree->scrollTo(index);
      QTest::mouseClick(browser.tree->viewport(), Qt::RightButton, Qt::NoModifier, browser.tree->visualRect(index).center());
      ASSERT_EQ(browser.tree->currentIndex(), index);
      QApplication::processEvents(); // the panel follows once the click has ended
    };
    // Collects the names of the visible panels in a fixed order, with an empty string for each
    // hidden one, and then drops the empty strings. If only the subject panel is visible, \"\",
    // \"wgtSubjectInfo\", \"\" becomes a list of one name.
    const auto shown = [&] {
      QStringList names;
      for (const char * info : { "wgtProjectInfo", "wgtSubjectInfo", "wgtExperimentInfo" })
      {
        names << (IsShown(browser, info) ? QString(info) : QString());
      }
      names.removeAll(QString());
      return names;
    };
    auto * subjectInfo = browser.window->findChild<QWidget *>("wgtSubjectInfo");
    // Reads the field anew at each call: the panel is one and the same widget and only its content
    // changes with the current row.
    const auto subjectId = [&] { return subjectInfo->findChild<QLineEdit *>("labelLineEdit")->text(); };

    // Another project's information never stays beside a resource of this one.
    browser.Click(empty);
    EXPECT_EQ(shown(), QStringList{ "wgtProjectInfo" });
    rightClick(protocol);
    EXPECT_EQ(shown(), QStringList{});

    // A subject made current by a right click or a key shows its own details, fetched once.
    scope.ClearRequestLog();
    rightClick(s01);
    EXPECT_EQ(shown(), QStringList{ "wgtSubjectInfo" });
    EXPECT_EQ(subjectId(), "XNAT_S00001");
    EXPECT_EQ(subjectInfo->findChild<QLabel *>("breadcrumbLabel")->text(), "Project:Kidney study");
    browser.tree->setFocus();
    QTest::keyClick(browser.tree, Qt::Key_Down);
    ASSERT_EQ(browser.tree->currentIndex().data().toString(), "S02");
    // As after a right click, the panel is only up to date once the pending events have been
    // handled.
    QApplication::processEvents();
    EXPECT_EQ(subjectId(), "XNAT_S00002");
    // One request for S01 and one for S02. Both go to the same path, since the details are read
    // from the project's listing; more than two would mean that a row was fetched twice.
    EXPECT_EQ(CountRequests(scope, "GET", "/data/archive/projects/P1/subjects"), 2);
    // Two steps up, from S02 over S01 to the project, with no events handled between them. Only
    // the panel of the last row is checked.
    QTest::keyClick(browser.tree, Qt::Key_Up);
    QTest::keyClick(browser.tree, Qt::Key_Up);
    ASSERT_EQ(browser.tree->currentIndex(), kidney);
    QApplication::processEvents();
    EXPECT_EQ(shown(), QStringList{ "wgtProjectInfo" });
    EXPECT_EQ(browser.window->findChild<QWidget *>("wgtProjectInfo")->findChild<QLineEdit *>("nameLineEdit")->text(),
              "Kidney study");
  });
}

TEST(XnatTreeBrowserView, SearchHidesTheProjectsOrSubjectsThatDoNotMatch)
{
  Watchdog watchdog;
  XnatTestScope scope;
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    Connect(browser);
    const QModelIndex server = browser.Model()->index(0, 0);
    const QModelIndex kidney = browser.Row(server, "Kidney study");
    const QModelIndex empty = browser.Row(server, "Empty project");
    // Builds the index at each call instead of keeping it, because the subjects may be loaded only
    // when the search opens the project.
    auto subject = [&](int row) { return browser.Model()->index(row, 0, kidney); };

    browser.searchMode->setCurrentIndex(0); // Projects
    // Upper case on purpose: the search ignores case, so \"KIDNEY\" matches \"Kidney study\".
    browser.searchField->setText("KIDNEY");
    EXPECT_FALSE(browser.IsHidden(kidney));
    EXPECT_TRUE(browser.IsHidden(empty));
    EXPECT_FALSE(browser.IsHidden(subject(0)));

    browser.searchMode->setCurrentIndex(1); // Patients
    browser.searchField->setText("s02");
    // In this mode projects are not filtered, so one that contains no matching subject stays
    // visible.
    EXPECT_FALSE(browser.IsHidden(empty));
    // \"s02\" matches only S02, which gives hidden, shown, hidden for the three subjects. The
    // search also has to open the project, or the match could not be seen.
    EXPECT_EQ((QList<bool>{ browser.IsHidden(subject(0)), browser.IsHidden(subject(1)), browser.IsHidden(subject(2)) }),
              (QList<bool>{ true, false, true }));
    EXPECT_TRUE(browser.tree->isExpanded(kidney));

    browser.searchField->setText("");
    for (int row = 0; row < 3; ++row)
    {
      EXPECT_FALSE(browser.IsHidden(subject(row)));
    }
    // Clearing the field closes the project that the search had opened, but leaves the server row
    // open.
    EXPECT_TRUE(browser.tree->isExpanded(server));
    EXPECT_FALSE(browser.tree->isExpanded(kidney));
  });
}

TEST(XnatTreeBrowserView, KeysTypedWhileTheSearchWaitsForAListingAreKept)
{
  Watchdog watchdog;
  XnatTestScope scope;
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    Connect(browser);
    browser.searchMode->setCurrentIndex(1); // Patients: the search opens the projects, fetching their subjects
    scope.SetRules({ QJsonObject{ { "path", "subjects$" }, { "hold", true }, { "times", 1 } } });
    XnatHeldRequestWatch held(scope);
    bool typedMeanwhile = false;
    QObject::connect(&held, &XnatHeldRequestWatch::Held, [&](const XnatLoggedRequest & request) {
      // Stored and not checked on the spot, so that one flag proves two things after the typing:
      // the handler ran, and the view was waiting at that moment.
      typedMeanwhile = browser.view->IsWaiting();
      // Typed while the handling of the \"S\" is still waiting for the subjects, so these keys
      // arrive in the middle of a running search.
      QTest::keyClicks(browser.searchField, "02");
      scope.Release(request);
    });
    browser.searchField->setFocus();
    QTest::keyClicks(browser.searchField, "S");
    EXPECT_TRUE(typedMeanwhile);
    EXPECT_EQ(browser.searchField->text(), "S02");
    const QModelIndex kidney = browser.Model()->index(0, 0, browser.Model()->index(0, 0));
    // The first three rows only, which leaves out the \"Resources\" folder that follows the
    // subjects.
    ASSERT_EQ(browser.Rows(kidney).mid(0, 3), (QStringList{ "S01", "S02", "S03" }));
    // S01 is hidden only if the filter used the whole text. With the \"S\" that started the
    // search, both S01 and S02 would match and neither would be hidden.
    EXPECT_EQ((QList<bool>{ browser.IsHidden(browser.Model()->index(0, 0, kidney)),
                            browser.IsHidden(browser.Model()->index(1, 0, kidney)) }),
              (QList<bool>{ true, false }));
  });
}

TEST(XnatTreeBrowserView, TheRenewalQuestionRenewsOnYesAndLapsesAsNo)
{
  // The three waits below may take up to 15 s each, 45 s in all, so the limit is set here and not
  // left at its default.
  Watchdog watchdog(60);
  XnatTestScope scope;
  // The warning comes halfway. The server's sessions do not run out by themselves, and a renewal
  // that takes longer than the rest of the validity still renews: how long the machine takes to
  // send the renewal plays no part.
  scope.SetKnobs(QJsonObject{ { "sessionValidityMs", 4000 } });
  scope.StopSessionClock();
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    DialogRecorder dialogs;
    // Queued before the login, because a timer raises the question and it could come at any point
    // after the connect.
    dialogs.Answer(QMessageBox::Yes);
    Connect(browser);
    // Keeps the event loop running until the question has been seen. A plain sleep would block the
    // timers that raise it.
    QTRY_VERIFY_WITH_TIMEOUT(dialogs.Titles().contains("Session Timeout Soon"), 15000);
    const DialogRecorder::Seen question = dialogs.Dialogs().first();
    EXPECT_EQ(question.text, "The session will time out in 1 minute.\nDo you want to renew the session?");
    EXPECT_EQ(question.icon, QMessageBox::Warning);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    // No is the default, so a stray Enter does not prolong the session.
    EXPECT_EQ(question.defaultButton, QMessageBox::No);
    EXPECT_EQ(question.parent, nullptr);
    // A renewal is a single request to this path, which makes Yes visible in the server's log.
    EXPECT_EQ(CountRequests(scope, "GET", "/data/auth"), 1);

    // Unanswered, the question closes by itself as No; then the session times out.
    browser.view->SetRenewalQuestionDelay(200);
    bool lapsed = false;
    // Opens the box in an event loop of its own, in which the view's timer can fire. The flag is
    // set only after exec() has returned, so it shows that the box was closed without anyone
    // pressing a button.
    dialogs.Answer([&](QDialog & box) {
      const int answer = box.exec(); // shown for real, closed by the view's timer
      lapsed = true;
      return answer;
    });
    QTRY_VERIFY_WITH_TIMEOUT(lapsed, 15000);
    // Still 1, the renewal from the Yes before: the question that lapsed sent nothing.
    EXPECT_EQ(CountRequests(scope, "GET", "/data/auth"), 1);
    QTRY_VERIFY_WITH_TIMEOUT(dialogs.Titles().contains("Session Timeout"), 15000);
  });
}

TEST(XnatTreeBrowserView, ATimedOutSessionIsClosedAndTheNextPressOpensItAgain)
{
  Watchdog watchdog(60);
  XnatTestScope scope;
  // The client times the session out by itself; on the server it never runs out, however long
  // the machine takes between the login's requests.
  scope.SetKnobs(QJsonObject{ { "sessionValidityMs", 1500 } });
  scope.StopSessionClock();
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    DialogRecorder dialogs; // the renewal question gets No
    Connect(browser);
    // Kept to be compared after the next connect. It is also used after the time-out, which relies
    // on the session being closed then and not deleted.
    zorbXnatSession * session = QorvaXnatSessionRegistrar::FindRegisteredSession();
    QTRY_VERIFY_WITH_TIMEOUT(dialogs.Titles().contains("Session Timeout"), 15000);
    // Compares the whole list, so a second question or a second message would fail.
    EXPECT_EQ(dialogs.Titles(), (QStringList{ "Session Timeout Soon", "Session Timeout" }));
    EXPECT_EQ(dialogs.Dialogs().last().text, "The session timed out.");
    EXPECT_EQ(dialogs.Dialogs().last().parent, browser.tree);
    EXPECT_EQ(browser.Model()->rowCount(), 0);
    EXPECT_EQ(browser.connect->toolTip(), "Connect");
    EXPECT_FALSE(browser.searchField->isEnabled());
    EXPECT_FALSE(session->isOpen());

    // Removes the short validity, so that the session opened next does not time out during the
    // checks that follow.
    scope.SetKnobs(QJsonObject{});
    Connect(browser);
    // The same object as before: connecting again reopens the registered session and does not put
    // a new one in its place.
    EXPECT_EQ(QorvaXnatSessionRegistrar::FindRegisteredSession(), session);
    EXPECT_TRUE(session->isOpen());
  });
}

TEST(XnatTreeBrowserView, TheContextMenuOffersWhatSuitsTheObject)
{
  Watchdog watchdog;
  XnatTestScope scope;
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    Connect(browser);
    const QModelIndex mr1 = browser.Path({ "Kidney study", "S01", "S01_MR1" });
    const QModelIndex scan = browser.Model()->index(0, 0, browser.Row(mr1, "Scans"));
    browser.Expand(scan);
    const QModelIndex dicom = browser.Model()->index(0, 0, scan);
    browser.Expand(dicom);
    // The part that every object's menu starts with. The table below lists only what follows it.
    const QStringList always = { "Refresh", "Copy XNAT URL to clipboard", "---" };
    const struct
    {
      QModelIndex index;
      QStringList entries; // after the common ones
    } table[] = {
      { mr1.parent().parent(), { "Add resource folder", "Create new subject" } },
      { mr1.parent(), { "Add resource folder", "Create new experiment" } },
      { mr1, { "Add resource folder" } },
      { browser.Row(mr1, "Resources"), { "Add resource folder" } },
      { scan, { "Download", "Upload File" } },
      { dicom, { "Download", "Upload File" } },
      { browser.Model()->index(0, 0, dicom), { "Download", "Download and Open" } },
      { browser.Model()->index(0, 0), {} },
    };
    for (const auto & row : table)
    {
      // Compares the full menu in its order. For the experiment that is \"Refresh\", \"Copy XNAT
      // URL to clipboard\", \"---\", \"Add resource folder\"; for the server row only the three
      // common entries.
      EXPECT_EQ(browser.ContextMenu(row.index), always + row.entries) << row.index.data().toString().toStdString();
    }
    // Folding the tree leaves free space below the rows for the click on nothing. The rows stay in
    // the model, so the indexes above remain usable.
    browser.tree->collapseAll();
    EXPECT_EQ(browser.ContextMenu(QModelIndex()), QStringList{}); // empty space: no menu

    // The copied address: the server the session talks to and the object's path, nothing between.
    browser.TriggerContextMenuEntry(mr1.parent().parent(), "Copy XNAT URL to clipboard");
    // The address contains the project's id P1 and not the name \"Kidney study\" that the tree
    // shows.
    EXPECT_EQ(QApplication::clipboard()->text(), scope.Url() + "/data/archive/projects/P1");
  });
}

TEST(XnatTreeBrowserView, ResourceFoldersAreCreatedUnderTheObject)
{
  Watchdog watchdog;
  XnatTestScope scope;
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    Connect(browser);
    const QModelIndex s01 = browser.Path({ "Kidney study", "S01" });
    const QModelIndex s02 = browser.Path({ "Kidney study", "S02" });
    DialogRecorder dialogs;
    QStringList seen;

    AnswerFolderName(dialogs, "", seen);
    browser.TriggerContextMenuEntry(s01, "Add resource folder");
    // The question proposes \"data\", recorded before the answer replaces it.
    EXPECT_EQ(seen, (QStringList{ "Create XNAT resource folder", "Folder name:", "data" }));
    EXPECT_EQ(CountRequests(scope, "PUT", "/data/archive/projects/P1/subjects/S01/resources/NO LABEL"), 1);

    // Asked on a "Resources" folder, the folder goes to its owner.
    AnswerFolderName(dialogs, "data", seen);
    browser.TriggerContextMenuEntry(browser.Row(s02, "Resources"), "Add resource folder");
    // The path names the subject S02 directly. The \"Resources\" row exists in the tree to group
    // the folders and adds no step of its own to the address.
    EXPECT_EQ(CountRequests(scope, "PUT", "/data/archive/projects/P1/subjects/S02/resources/data"), 1);

    // The button refreshes the row afterwards, so the new folder shows.
    const QModelIndex resources = browser.Row(s01, "Resources");
    // Read before the folder is made, so that the comparison below expects exactly one more entry,
    // at the end.
    const QStringList before = browser.Rows(resources);
    browser.Click(s01);
    AnswerFolderName(dialogs, "segmentation", seen);
    browser.createFolder->click();
    // Looks the \"Resources\" row up again, because the refresh may replace the rows and a plain
    // QModelIndex does not follow such a change.
    EXPECT_EQ(browser.Rows(browser.Row(s01, "Resources")), before + QStringList{ "segmentation" });

    // Cancelled: nothing is created.
    scope.ClearRequestLog();
    dialogs.Answer([](QDialog &) { return int(QDialog::Rejected); });
    browser.TriggerContextMenuEntry(s01, "Add resource folder");
    // The whole log is checked and not just the PUTs, so a cancel must not cause a refresh either.
    EXPECT_EQ(scope.RequestLog().size(), 0);
  });
}

/** Answers the next create dialog with an id and, for an experiment, a session type; the boxes
 *  that the dialog itself shows on "Create" go to `refusals`. With a `screenshot` name, the
 *  dialog and the first such box are saved as pictures of that name. */
void AnswerCreateDialog(DialogRecorder & dialogs, const QString & label, const QString & type = QString(),
                        QList<DialogRecorder::Seen> * refusals = nullptr, const QString & screenshot = QString())
{
  // Captures copies, since the answer runs after this function has returned. Only the list behind
  // `refusals` belongs to the caller and must still exist then.
  dialogs.Answer([label, type, refusals, screenshot](QDialog & dialog) {
    // While it lives, this inner recorder takes the boxes that the dialog raises. They do not
    // appear in the outer recorder, so callers can count the create dialog alone there.
    DialogRecorder inDialog;
    if (!screenshot.isEmpty())
    {
      inDialog.Answer([&dialog, screenshot](QDialog & box) {
        dialog.show();
        tarvic::testing::SaveScreenshot(&dialog, screenshot + "-dialog");
        box.show();
        tarvic::testing::SaveScreenshot(&box, screenshot);
        box.hide();
        return int(QMessageBox::Ok);
      });
    }
    dialog.findChild<QLineEdit *>("labelLineEdit")->setText(label);
    // Set only where the dialog has such a field, so the same helper serves subjects and
    // experiments.
    if (auto * typeEdit = dialog.findChild<QLineEdit *>("modalityLineEdit"))
    {
      typeEdit->setText(type);
    }
    for (QPushButton * button : dialog.findChildren<QPushButton *>())
    {
      if (button->text() == "Create")
      {
        button->click();
      }
    }
    // Copied out before the lambda ends, because the inner recorder and its list go with it.
    if (refusals)
    {
      *refusals = inDialog.Dialogs();
    }
    // Accepted only if \"Create\" went through. After a refusal the result is still the initial 0,
    // which equals Rejected, so the dialog ends as if cancelled.
    return dialog.result();
  });
}

TEST(XnatTreeBrowserView, NewSubjectsAndExperimentsGoToTheServerAndAreSelectedInTheTree)
{
  Watchdog watchdog;
  XnatTestScope scope;
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    Connect(browser);
    DialogRecorder dialogs;
    // Persistent indexes, because creating a subject fetches the project's rows again. A plain
    // QModelIndex must not be kept across such a change.
    const QPersistentModelIndex kidney = browser.Path({ "Kidney study" });
    const QPersistentModelIndex s01 = browser.Path({ "Kidney study", "S01" });
    const QStringList subjects = { "S01", "S02", "S03", "Resources" };

    // Refused by the server: the status box, and the project keeps its children.
    scope.SetRules({ QJsonObject{ { "path", "subjects/S09$" }, { "method", "PUT" }, { "status", 403 } } });
    xnatplugintest::ForgetTheLastHttpCode();
    AnswerCreateDialog(dialogs, "S09");
    browser.TriggerContextMenuEntry(kidney, "Create new subject");
    // The rule fails only the PUT, so the dialog is accepted and the refusal comes afterwards, in
    // a box of its own.
    EXPECT_EQ(dialogs.Titles().size(), 2); // the create dialog, then the status box
    EXPECT_EQ(dialogs.Dialogs().last().title, "HTTP ERROR");
    EXPECT_EQ(browser.StatusLine(), "Creating the subject S09 failed! Forbidden (HTTP 403)");
    EXPECT_EQ(browser.Rows(kidney), subjects);
    scope.SetRules({});

    // A label (or id) the project holds already, in any letter case: refused before anything is
    // sent, which would change that subject.
    const struct
    {
      QString label;
      QModelIndex parent;
      const char * entry;
      // Quotes the existing name as the server spells it and not as it was typed: \"xnat_s00002\"
      // is reported as \"XNAT_S00002\", the id of a subject whose label differs.
      QString message;
    } taken[] = {
      { "S01", kidney, "Create new subject",
        "A subject \"S01\" already exists in the project \"Kidney study\". Please choose another ID." },
      { "xnat_s00002", kidney, "Create new subject",
        "A subject \"XNAT_S00002\" already exists in the project \"Kidney study\". Please choose another ID." },
      { "S01_MR1", s01, "Create new experiment",
        "An experiment \"S01_MR1\" already exists in the subject \"S01\". Please choose another ID." },
    };
    for (const auto & row : taken)
    {
      scope.ClearRequestLog();
      const int seen = dialogs.Dialogs().size();
      QList<DialogRecorder::Seen> refusals;
      // Saves a picture for the first case only. The QString makes the comparison go by
      // characters, where two plain `const char *` would be compared by address.
      AnswerCreateDialog(dialogs, row.label, "xnat:mrSessionData", &refusals,
                         row.entry == QString("Create new subject") && row.label == "S01" ? "xnat-subject-exists"
                                                                                          : QString());
      browser.TriggerContextMenuEntry(row.parent, row.entry);
      EXPECT_EQ(dialogs.Dialogs().size(), seen + 1) << row.label.toStdString(); // the dialog stays open: not accepted
      // Must hold before refusals[0] is read below.
      ASSERT_EQ(refusals.size(), 1) << row.label.toStdString();
      EXPECT_EQ(refusals[0].text, row.message);
      EXPECT_EQ(refusals[0].icon, QMessageBox::Warning);
      EXPECT_TRUE(Requests(scope, "PUT").isEmpty()) << Requests(scope, "PUT").join(", ").toStdString();
    }
    EXPECT_EQ(browser.Rows(kidney), subjects);

    // A check that the server fails sends nothing either, and says why in one line.
    scope.SetRules({ QJsonObject{ { "path", "P1/subjects$" }, { "method", "GET" }, { "status", 500 } } });
    scope.ClearRequestLog();
    QList<DialogRecorder::Seen> unchecked;
    AnswerCreateDialog(dialogs, "S07", QString(), &unchecked);
    browser.TriggerContextMenuEntry(kidney, "Create new subject");
    ASSERT_EQ(unchecked.size(), 1);
    EXPECT_EQ(unchecked[0].text,
              "Whether a subject \"S07\" already exists could not be checked: Internal Server Error (HTTP 500)");
    // If the check cannot be made, the subject is treated as not creatable. A PUT for a label
    // already in use would change the existing subject.
    EXPECT_TRUE(Requests(scope, "PUT").isEmpty()) << Requests(scope, "PUT").join(", ").toStdString();
    scope.SetRules({});

    // Made: the project's rows are fetched again, what was open stays open, and the new subject
    // is the current row, once.
    AnswerCreateDialog(dialogs, "S04");
    browser.TriggerContextMenuEntry(kidney, "Create new subject");
    EXPECT_EQ(CountRequests(scope, "PUT", "/data/archive/projects/P1/subjects/S04"), 1);
    // Both rows must have survived the new listing. Had the refresh removed and rebuilt them, the
    // persistent indexes would be invalid here and the checks of the open rows would mean nothing.
    ASSERT_TRUE(kidney.isValid() && s01.isValid());
    EXPECT_TRUE(browser.tree->isExpanded(kidney));
    EXPECT_TRUE(browser.tree->isExpanded(s01));
    EXPECT_EQ(browser.Rows(kidney).count("S04"), 1);
    EXPECT_EQ(browser.tree->currentIndex().data().toString(), "S04");
    EXPECT_TRUE(browser.createFolder->isEnabled());

    AnswerCreateDialog(dialogs, "S04_MR1", "xnat:mrSessionData");
    // Takes the current row, which is the new S04 as just checked, so this step also depends on
    // the selection after the creation.
    browser.TriggerContextMenuEntry(browser.tree->currentIndex(), "Create new experiment");
    const QString experiment = "/data/archive/projects/P1/subjects/S04/experiments/S04_MR1";
    ASSERT_EQ(CountRequests(scope, "PUT", experiment), 1);
    // Looks for one pair only, so the request may carry other parameters too.
    EXPECT_TRUE(QueryOf(scope, "PUT", experiment).contains({ "xsiType", "xnat:mrSessionData" }));
    EXPECT_EQ(browser.tree->currentIndex().data().toString(), "S04_MR1");
    EXPECT_EQ(browser.Rows(browser.Path({ "Kidney study", "S04" })).first(), "S04_MR1");

    // A cancelled dialog creates nothing.
    scope.ClearRequestLog();
    dialogs.Answer([](QDialog &) { return int(QDialog::Rejected); });
    browser.TriggerContextMenuEntry(kidney, "Create new subject");
    EXPECT_EQ(scope.RequestLog().size(), 0);
  });
}

/** Fills fields of a dialog by their object names. */
void Fill(QDialog & dialog, const QList<QPair<const char *, QString>> & fields)
{
  for (const auto & field : fields)
  {
    // Stops at the first unknown name. Fields that are not listed keep what they hold, which lets
    // a caller correct a few of them and leave the rest alone.
    auto * edit = dialog.findChild<QLineEdit *>(field.first);
    ASSERT_TRUE(edit) << field.first;
    edit->setText(field.second);
  }
}

void PressCreate(QDialog & dialog)
{
  // Finds the button by its caption, as it is looked up by no object name here. If no button bears
  // it, nothing is pressed and the dialog's result does not change.
  for (QPushButton * button : dialog.findChildren<QPushButton *>())
  {
    if (button->text() == "Create")
    {
      button->click();
    }
  }
}

TEST(XnatTreeBrowserView, NewSubjectsAndExperimentsWithValuesThatAreNoDatesOrNumbersAreRefusedBeforeSending)
{
  Watchdog watchdog;
  XnatTestScope scope;
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    Connect(browser);
    const QPersistentModelIndex kidney = browser.Path({ "Kidney study" });
    const QPersistentModelIndex s01 = browser.Path({ "Kidney study", "S01" });
    const QString p1 = "/data/archive/projects/P1";
    using Fields = QList<QPair<const char *, QString>>;
    const struct
    {
      QPersistentModelIndex parent;
      const char * entry;
      Fields bad;
      // One box names all bad values, one line each. Month 13 does not exist, nor does hour 25,
      // while \"15.01.2024\" is a real day in the wrong notation.
      QString refusal;
      // Only the corrections. The label and the session type were filled in with the bad values
      // and stay in the dialog.
      Fields good;
      QString path;
      // Pairs that the final request must contain, under the server's names: the birthdate field
      // is sent as \"dob\".
      QList<QPair<QString, QString>> sent;
    } table[] = {
      { kidney,
        "Create new subject",
        { { "labelLineEdit", "S05" }, { "birthdateLineEdit", "1990-13-45" }, { "heightLineEdit", "tall" } },
        "The birthdate \"1990-13-45\" is not a date: please write it as YYYY-MM-DD.\n"
        "The height \"tall\" is not a number.",
        { { "birthdateLineEdit", "1990-01-15" }, { "heightLineEdit", "70.5" } },
        p1 + "/subjects/S05",
        { { "dob", "1990-01-15" }, { "height", "70.5" } } },
      { s01,
        "Create new experiment",
        { { "labelLineEdit", "S01_MR9" },
          { "modalityLineEdit", "xnat:mrSessionData" },
          { "dateLineEdit", "15.01.2024" },
          { "timeLineEdit", "25:00:00" } },
        "The date \"15.01.2024\" is not a date: please write it as YYYY-MM-DD.\n"
        "The time \"25:00:00\" is not a time: please write it as hh:mm:ss.",
        { { "dateLineEdit", "2024-01-15" }, { "timeLineEdit", "09:30:00" } },
        p1 + "/subjects/S01/experiments/S01_MR9",
        { { "date", "2024-01-15" }, { "time", "09:30:00" } } },
    };
    DialogRecorder dialogs;
    for (const auto & row : table)
    {
      scope.ClearRequestLog();
      QList<DialogRecorder::Seen> refusals;
      // This value and the next are ones that the checks below reject, so the test fails if the
      // dialog never opens.
      int requestsMeanwhile = -1;
      bool acceptedMeanwhile = true;
      dialogs.Answer([&](QDialog & dialog) {
        DialogRecorder inDialog;
        Fill(dialog, row.bad);
        PressCreate(dialog);
        // Read between the two presses, as are the two values below, because the second press
        // sends requests and accepts the dialog.
        refusals = inDialog.Dialogs();
        requestsMeanwhile = scope.RequestLog().size();
        acceptedMeanwhile = dialog.result() == QDialog::Accepted;
        // The same dialog is used again: after a refusal it must still be open for corrections and
        // accept them.
        Fill(dialog, row.good);
        PressCreate(dialog);
        return dialog.result();
      });
      browser.TriggerContextMenuEntry(row.parent, row.entry);
      ASSERT_EQ(refusals.size(), 1) << row.entry;
      EXPECT_EQ(refusals[0].text, row.refusal);
      EXPECT_FALSE(acceptedMeanwhile);
      EXPECT_EQ(requestsMeanwhile, 0); // nothing sent, not even the check of the label
      ASSERT_EQ(CountRequests(scope, "PUT", row.path), 1) << Requests(scope, "PUT").join(", ").toStdString();
      for (const auto & sent : row.sent)
      {
        EXPECT_TRUE(QueryOf(scope, "PUT", row.path).contains(sent)) << sent.first.toStdString();
      }
    }
  });
}

TEST(XnatTreeBrowserView, ACreateDialogClosedWhileItsLabelIsCheckedCreatesNothing)
{
  Watchdog watchdog;
  XnatTestScope scope;
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    Connect(browser);
    const QModelIndex kidney = browser.Path({ "Kidney study" });
    scope.SetRules({ QJsonObject{ { "path", "P1/subjects$" }, { "method", "GET" }, { "hold", true } } });
    scope.ClearRequestLog();
    DialogRecorder dialogs;
    XnatHeldRequestWatch held(scope);
    // Starts as true, so the check below also fails if the handler never ran.
    bool createEnabledMeanwhile = true;
    dialogs.Answer([&](QDialog & dialog) {
      dialog.findChild<QLineEdit *>("labelLineEdit")->setText("S07");
      QPushButton * create = nullptr;
      for (QPushButton * button : dialog.findChildren<QPushButton *>())
      {
        // Keeps the last button with that caption and stays null if there is none.
        create = button->text() == "Create" ? button : create;
      }
      // While the server is asked about the label, the user closes the window.
      QObject::connect(&held, &XnatHeldRequestWatch::Held, &dialog, [&](const XnatLoggedRequest & request) {
        createEnabledMeanwhile = create->isEnabled();
        // Closes the dialog before the answer arrives. Releasing the request then lets the check
        // succeed, and that late success must not turn the cancel into a creation.
        dialog.reject();
        scope.Release(request);
      });
      create->click();
      return dialog.result();
    });
    browser.TriggerContextMenuEntry(kidney, "Create new subject");
    EXPECT_EQ(CountRequests(scope, "GET", "/data/archive/projects/P1/subjects"), 1); // the check ran
    EXPECT_FALSE(createEnabledMeanwhile);
    EXPECT_TRUE(Requests(scope, "PUT").isEmpty()) << Requests(scope, "PUT").join(", ").toStdString();
  });
}

TEST(XnatTreeBrowserView, AListingAnsweredWithHttp500ShowsThatStatusInItsBoxAndOnTheLine)
{
  Watchdog watchdog;
  XnatTestScope scope;
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    Connect(browser);
    const QModelIndex kidney = browser.Path({ "Kidney study" });
    // Found by its name in the rows of the project, and left closed so that its experiments are
    // not loaded yet and fetchMore() has something to ask for.
    const QModelIndex s02 = browser.Model()->index(browser.Rows(kidney).indexOf("S02"), 0, kidney); // not opened
    const QModelIndex mr1 = browser.Row(browser.Row(kidney, "S01"), "S01_MR1");
    const QString box = "An Http Error occured with error code 500 and server message: Internal Server Error";
    // The experiments listing of a subject, asked for when its row opens and when one of its
    // experiments is clicked (the experiment's details).
    const struct
    {
      // A function for each case, since the two requests are set off in different ways: one by
      // fetching children, the other by a click.
      std::function<void()> step;
      const char * failed;
    } table[] = {
      { [&] { browser.Model()->fetchMore(s02); }, // what expanding the row asks for
        "Listing of S02 failed! Internal Server Error (HTTP 500)" },
      { [&] { browser.Click(mr1); }, "Fetching the details of S01_MR1 failed! Internal Server Error (HTTP 500)" },
    };
    for (const auto & row : table)
    {
      xnatplugintest::ForgetTheLastHttpCode();
      // Set anew for each step and good for one request only, so exactly the request under test
      // fails and later ones are answered normally.
      scope.SetRules({ QJsonObject{ { "path", "/experiments$" }, { "status", 500 }, { "times", 1 } } });
      // A fresh recorder in each round, so the titles compared below are those of this step alone.
      DialogRecorder dialogs;
      row.step();
      EXPECT_EQ(dialogs.Titles(), QStringList{ "HTTP ERROR" }) << row.failed;
      EXPECT_EQ(dialogs.Dialogs().value(0).text, box);
      EXPECT_EQ(dialogs.Dialogs().value(0).informativeText, row.failed);
      EXPECT_EQ(browser.StatusLine(), row.failed);
      // The failure has to end the waiting state like a success does, or the button and the tree
      // would stay disabled.
      EXPECT_FALSE(browser.view->IsWaiting());
      EXPECT_TRUE(browser.connect->isEnabled() && browser.tree->isEnabled());
    }
    EXPECT_EQ(browser.Model()->rowCount(s02), 0);
    tarvic::testing::SaveScreenshot(browser.window, "xnat-tree-browser-listing-failed");
  });
}

TEST(XnatTreeBrowserView, AServerThatDoesNotAnswerEndsTheWaitWithAMessage)
{
  Watchdog watchdog;
  XnatTestScope scope;
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    // Written before the connect, so that the short limit is in place when the calls begin. The
    // messages below name it as \"1 s\".
    const sylv::IPreferences::Pointer node = QorvaXnatConnectionPreferences::Node();
    node->Put(QorvaXnatConnectionPreferences::TimeOut, "1");
    node->Flush();
    Connect(browser);
    const QModelIndex server = browser.Model()->index(0, 0);
    browser.Expand(server);
    // The server holds the listing and never lets it go: the client's time-out ends the wait.
    scope.SetRules({ QJsonObject{ { "path", "P1/subjects$" }, { "hold", true } } });
    xnatplugintest::ForgetTheLastHttpCode();
    DialogRecorder dialogs;
    XnatHeldRequestWatch held(scope);
    bool disabledWhileWaiting = false;
    // Takes no argument, which Qt allows for a slot, and unlike the other handlers it does not
    // release the request.
    QObject::connect(&held, &XnatHeldRequestWatch::Held,
                     [&] { disabledWhileWaiting = browser.view->IsWaiting() && !browser.connect->isEnabled(); });
    const QModelIndex kidney = browser.Model()->index(0, 0, server);
    browser.Model()->fetchMore(kidney); // what expanding the row asks for
    EXPECT_TRUE(disabledWhileWaiting);
    // Must hold before the entry [0] is read below; on failure it lists the titles that were seen.
    ASSERT_EQ(dialogs.Dialogs().size(), 1) << dialogs.Titles().join(", ").toStdString();
    const QString stood = "Listing of Kidney study failed! The server did not answer: nothing arrived or left for 1 s.";
    EXPECT_EQ(dialogs.Dialogs()[0].title, "TimeoutError - 4");
    EXPECT_EQ(dialogs.Dialogs()[0].informativeText, stood);
    EXPECT_EQ(browser.StatusLine(), stood);
    EXPECT_FALSE(browser.view->IsWaiting());
    EXPECT_TRUE(browser.connect->isEnabled() && browser.tree->isEnabled());
    // The session stays: once the server answers again, the row fills when it is opened anew
    // (a failed row is not fetched again by the layouts that follow the failure).
    scope.SetRules({});
    browser.tree->expand(kidney);
    browser.tree->doItemsLayout();
    // Still empty although the server answers again by now: opening the row right after the
    // failure does not ask for it once more. Only closing and reopening it does.
    EXPECT_EQ(browser.Model()->rowCount(kidney), 0);
    browser.tree->collapse(kidney);
    browser.tree->expand(kidney);
    browser.tree->doItemsLayout();
    EXPECT_GT(browser.Model()->rowCount(kidney), 0);
    // The recovery raised no new box, so the time-out is still the only one.
    EXPECT_EQ(dialogs.Dialogs().size(), 1);

    // A connect that stands still says the same in the line under the tree, once.
    browser.connect->click(); // disconnect
    scope.SetRules({ QJsonObject{ { "path", "JSESSION$" }, { "hang", true } } });
    browser.connect->click(); // the connection page that the failure opens is cancelled
    EXPECT_EQ(browser.StatusLine(), "Connecting failed: The server did not answer: nothing arrived or left for 1 s.");
    // Skips the time-out box of the listing. What remains is the connection page alone: a failed
    // connect speaks through the status line and shows no error box.
    EXPECT_EQ(dialogs.Titles().mid(1), QStringList{ "Preferences" });
    EXPECT_FALSE(browser.view->IsWaiting());
    EXPECT_TRUE(browser.connect->isEnabled());
  });
}

} // namespace
