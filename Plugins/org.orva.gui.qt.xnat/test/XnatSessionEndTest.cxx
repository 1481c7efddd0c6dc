// A session that times out while a road of the tree browser waits for the server: the time-out is
// handled once the wait ends (the session closed, its tree deleted), and each road that held tree
// objects across the wait (downloads, uploads, creation, details, refresh) then leaves them alone,
// keeps what arrived and ends without a crash. The session's validity is shortened to seconds and
// the road's request held by the stand-in server until the session has timed out: no sleeps.
#include "QorvaXnatConnectionPreferences.h"
#include "QorvaXnatSessionRegistrar.h"
#include "XnatTransferArchive.h"
#include "XnatTreeBrowserViewTesting.h"

#include "orvaDialogRecorder.h"
#include "orvaFileDialogTesting.h"
#include "orvaWorkbenchUtil.h"
#include "tarvicWatchdog.h"
#include "tarvicXnatHeldRequestWatch.h"
#include "zorbXnatSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using tarvic::testing::DialogRecorder;
using tarvic::testing::FrameworkRun;
using tarvic::testing::Watchdog;
using tarvic::testing::XnatHeldRequestWatch;
using tarvic::testing::XnatLoggedRequest;
using tarvic::testing::XnatTestScope;
using xnatplugintest::Browser;
using xnatplugintest::Origin;
using xnatplugintest::Requests;
using xnatplugintest::RunBrowser;

// Named: the test sources of this program are built as one unit, with their own E1, Storage ...
namespace xnatsessionendtest
{

const QString E1 = QStringLiteral("/data/archive/projects/P1/subjects/S1/experiments/E1");
const QString ResourceR1 = E1 + "/resources/R1";
const QString DicomResource = E1 + "/scans/1/resources/DICOM";

orva::DataStorage::Pointer Storage()
{
  return orva::WorkbenchUtil::GetActiveDataStorage();
}

/** Presses a message box's default button (else its first); rejects any other dialog. */
int DefaultAnswer(QDialog & dialog)
{
  auto * box = qobject_cast<QMessageBox *>(&dialog);
  if (!box)
  {
    return int(QDialog::Rejected);
  }
  QAbstractButton * button = box->defaultButton();
  if (!button && !box->buttons().isEmpty())
  {
    button = box->buttons().first();
  }
  if (button)
  {
    button->click();
  }
  return box->result();
}

/** One road at a time: the session times out while the server holds the road's request. Until the
 *  request is held, the renewal question is answered Yes (the road has not begun, and the session
 *  must not end before it); once it is held, No; once the session has timed out (which the view
 *  leaves for the end of the wait), the request is released. Every dialog of the test comes
 *  here: the road's first one (other than those of the time-out) to `answer`, when given. */
class SessionEnd
{
public:
  /** Sessions opened from now on are valid for two seconds: the time-out comes a second after the
   *  warning, which comes a second after the last request. On the server they never run out by
   *  themselves, so that a renewal that a loaded machine sends late still renews. */
  SessionEnd(XnatTestScope & scope, DialogRecorder & dialogs)
    : m_Scope(scope)
    , m_Dialogs(dialogs)
  {
    SetRules({});
    m_Scope.StopSessionClock();
    Queue();
  }

  /** Runs the road with the rule's request held until the session has timed out. */
  void Road(const QJsonObject & rule, const std::function<int(QDialog &)> & answer, const std::function<void()> & start)
  {
    m_Answer = answer;
    m_Held = false;
    m_TimedOut = false;
    QJsonObject held = rule;
    held.insert("hold", true);
    SetRules({ held });
    {
      QObject context; // the connections of this road
      XnatHeldRequestWatch watch(m_Scope);
      QObject::connect(&watch, &XnatHeldRequestWatch::Held, &context, [&](const XnatLoggedRequest & request) {
        m_Held = true;
        zorbXnatSession * session = QorvaXnatSessionRegistrar::FindRegisteredSession();
        ASSERT_TRUE(session);
        QObject::connect(session, &zorbXnatSession::timedOut, &context, [this, request] {
          m_TimedOut = true;
          m_Scope.Release(request);
        });
      });
      start();
      // What the view left for the event loop (a time-out that came during the tree's own fetch).
      QCoreApplication::processEvents();
    }
    SetRules({});
    m_Answer = nullptr;
    EXPECT_TRUE(m_Held) << "the road's request never came";
    EXPECT_TRUE(m_TimedOut) << "the session did not time out while it was held";
  }

private:
  void SetRules(const QJsonArray & rules)
  {
    m_Scope.SetKnobs(QJsonObject{ { "sessionValidityMs", 2000 }, { "rules", rules } });
  }

  void Queue()
  {
    m_Dialogs.Answer([this](QDialog & dialog) {
      Queue();
      // A dialog runs an event loop until the user answers: what waits for one runs meanwhile
      // (a time-out that the view handles once a wait has ended).
      QCoreApplication::processEvents();
      if (dialog.windowTitle() == "Session Timeout Soon")
      {
        auto & box = static_cast<QMessageBox &>(dialog);
        box.button(m_Held ? QMessageBox::No : QMessageBox::Yes)->click();
        return box.result();
      }
      if (!m_Answer || dialog.windowTitle() == "Session Timeout")
      {
        return DefaultAnswer(dialog);
      }
      const std::function<int(QDialog &)> answer = std::move(m_Answer); // the road's first dialog
      m_Answer = nullptr;
      return answer(dialog);
    });
  }

  XnatTestScope & m_Scope;
  DialogRecorder & m_Dialogs;
  std::function<int(QDialog &)> m_Answer;
  bool m_Held = false;
  bool m_TimedOut = false;
};

/** After the road: the time-out was said, the session closed and the tree emptied. */
void ExpectTimedOut(const Browser & browser, const DialogRecorder & dialogs)
{
  EXPECT_TRUE(dialogs.Titles().contains("Session Timeout")) << dialogs.Titles().join(", ").toStdString();
  EXPECT_EQ(browser.Model()->rowCount(), 0);
  EXPECT_EQ(browser.connect->toolTip(), "Connect");
  EXPECT_FALSE(browser.view->IsWaiting());
  const zorbXnatSession * session = QorvaXnatSessionRegistrar::FindRegisteredSession();
  EXPECT_TRUE(session && !session->isOpen());
}

class Folders
{
public:
  QTemporaryDir archive;
  QTemporaryDir download;
  QTemporaryDir local;
};

void UseDownloadFolder(const QString & folder)
{
  xnatplugintest::SetPreference(QorvaXnatConnectionPreferences::DownloadPath, folder);
}

TEST(XnatSessionEnd, DownloadsKeepAndLoadWhatArrivedAndFetchNothingMore)
{
  Watchdog watchdog(90);
  Folders folders;
  XnatTestScope scope(xnatplugintest::WriteTransferArchive(folders.archive));
  RunBrowser(scope, XnatTestScope::Password(), [&](Browser & browser, FrameworkRun & run) {
    UseDownloadFolder(folders.download.path());
    DialogRecorder dialogs;
    SessionEnd end(scope, dialogs);

    // A file: it arrives whole while the session times out, and is loaded.
    browser.connect->click();
    const QModelIndex e1 = browser.Path({ "P1", "S1", "E1" });
    const QModelIndex mask = browser.Row(browser.Row(browser.Row(e1, "Resources"), "R1"), "mask.nrrd");
    end.Road({ { "path", "R1/files/mask.nrrd$" } }, nullptr,
             [&] { browser.TriggerContextMenuEntry(mask, "Download and Open"); });
    ExpectTimedOut(browser, dialogs);
    ASSERT_EQ(Storage()->GetAll()->Size(), 1u);
    EXPECT_EQ(Origin(Storage()->GetAll()->ElementAt(0)), (scope.Url() + ResourceR1).toStdString());
    EXPECT_EQ(dialogs.Dialogs().last().text, "Download of mask.nrrd completed!");

    // A scan whose resources are being listed: the series is not fetched any more.
    browser.connect->click();
    QModelIndex scan = browser.Model()->index(0, 0, browser.Row(browser.Path({ "P1", "S1", "E1" }), "Scans"));
    browser.Click(scan);
    scope.ClearRequestLog();
    end.Road({ { "path", "scans/1/resources$" }, { "method", "GET" } }, nullptr, [&] { browser.download->click(); });
    ExpectTimedOut(browser, dialogs);
    EXPECT_EQ(Requests(scope, "GET"), QStringList{ "GET " + E1 + "/scans/1/resources" });
    EXPECT_EQ(run.Log().Count("cancelled: the XNAT session has ended."), 1);
    EXPECT_EQ(Storage()->GetAll()->Size(), 1u);

    // A scan whose series has come and is being checked: it is unpacked and loaded.
    browser.connect->click();
    scan = browser.Model()->index(0, 0, browser.Row(browser.Path({ "P1", "S1", "E1" }), "Scans"));
    browser.Click(scan);
    end.Road({ { "path", "scans/1/resources/DICOM$" }, { "method", "GET" } }, nullptr, [&] { browser.download->click(); });
    ExpectTimedOut(browser, dialogs);
    ASSERT_EQ(Storage()->GetAll()->Size(), 2u);
    const orva::DataNode * series = Storage()->GetAll()->ElementAt(1);
    EXPECT_TRUE(QString::fromStdString(series->GetName()).startsWith("a-1")) << series->GetName();
    EXPECT_EQ(Origin(series), (scope.Url() + DicomResource).toStdString());
    EXPECT_EQ(dialogs.Dialogs().last().text, "Download of DICOM series completed!");
  });
}

TEST(XnatSessionEnd, ASubjectOrAResourceFolderMadeMeanwhileLeavesTheGoneTreeAlone)
{
  Watchdog watchdog(90);
  Folders folders;
  XnatTestScope scope(xnatplugintest::WriteTransferArchive(folders.archive));
  RunBrowser(scope, XnatTestScope::Password(), [&](Browser & browser, FrameworkRun & run) {
    DialogRecorder dialogs;
    SessionEnd end(scope, dialogs);

    // A subject: sent, and the time stamp the server gives it asked for, when the session ends.
    browser.connect->click();
    const QModelIndex p1 = browser.Path({ "P1" });
    const auto createS9 = [](QDialog & dialog) {
      dialog.findChild<QLineEdit *>("labelLineEdit")->setText("S9");
      for (QPushButton * button : dialog.findChildren<QPushButton *>())
      {
        if (button->text() == "Create")
        {
          button->click();
        }
      }
      return dialog.result();
    };
    end.Road({ { "path", "P1/subjects/[^/]+$" }, { "method", "HEAD" } }, createS9,
             [&] { browser.TriggerContextMenuEntry(p1, "Create new subject"); });
    ExpectTimedOut(browser, dialogs);
    EXPECT_EQ(Requests(scope, "PUT"), QStringList{ "PUT /data/archive/projects/P1/subjects/S9" });
    EXPECT_EQ(run.Log().Count("Creating S9: the XNAT session has ended."), 1);

    // A resource folder made with the button: the new folder went with the tree.
    browser.connect->click();
    const QModelIndex e1 = browser.Path({ "P1", "S1", "E1" });
    browser.Click(e1);
    ASSERT_TRUE(browser.createFolder->isEnabled());
    scope.ClearRequestLog();
    const auto folderNamed = [](QDialog & dialog) {
      static_cast<QInputDialog &>(dialog).setTextValue("R7");
      return int(QDialog::Accepted);
    };
    end.Road({ { "path", "E1/resources/R7$" }, { "method", "PUT" } }, folderNamed, [&] { browser.createFolder->click(); });
    ExpectTimedOut(browser, dialogs);
    EXPECT_EQ(Requests(scope, "PUT"), QStringList{ "PUT " + E1 + "/resources/R7" });
  });
}

TEST(XnatSessionEnd, DetailsARefreshAndAnUploadMeanwhileLeaveTheGoneTreeAlone)
{
  Watchdog watchdog(90);
  Folders folders;
  XnatTestScope scope(xnatplugintest::WriteTransferArchive(folders.archive));
  RunBrowser(scope, XnatTestScope::Password(), [&](Browser & browser, FrameworkRun &) {
    DialogRecorder dialogs;
    SessionEnd end(scope, dialogs);

    // A subject's details: the panel stays hidden.
    browser.connect->click();
    const QModelIndex s1 = browser.Path({ "P1", "S1" });
    end.Road({ { "path", "P1/subjects$" }, { "method", "GET" } }, nullptr, [&] { browser.Click(s1); });
    ExpectTimedOut(browser, dialogs);
    EXPECT_FALSE(browser.window->findChild<QWidget *>("wgtSubjectInfo")->isVisible());

    // A refreshed resource.
    browser.connect->click();
    QModelIndex r1 = browser.Row(browser.Row(browser.Path({ "P1", "S1", "E1" }), "Resources"), "R1");
    end.Road({ { "path", "R1/files$" }, { "method", "GET" } }, nullptr,
             [&] { browser.TriggerContextMenuEntry(r1, "Refresh"); });
    ExpectTimedOut(browser, dialogs);

    // A row opened while its children are listed: the tree view, which asked for them in the
    // middle of its layout, lays out what is left.
    browser.connect->click();
    const QModelIndex e1 = browser.Path({ "P1", "S1", "E1" });
    const QModelIndex scans = browser.Model()->index(browser.Rows(e1).indexOf("Scans"), 0, e1);
    ASSERT_TRUE(scans.isValid());
    end.Road({ { "path", "E1/scans$" }, { "method", "GET" } }, nullptr, [&] {
      browser.tree->expand(scans);
      browser.tree->doItemsLayout();
    });
    ExpectTimedOut(browser, dialogs);

    // A file uploaded into a resource: it is sent and checked; its row is not added to a tree
    // that is gone.
    const QString notes = folders.local.filePath("notes.txt");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kidney notes\n");
    file.close();
    browser.connect->click();
    r1 = browser.Row(browser.Row(browser.Path({ "P1", "S1", "E1" }), "Resources"), "R1");
    scope.ClearRequestLog();
    end.Road({ { "path", "resources/R1$" }, { "method", "GET" } }, tarvic::testing::FileDialogAnswer(notes),
             [&] { browser.TriggerContextMenuEntry(r1, "Upload File"); });
    ExpectTimedOut(browser, dialogs);
    EXPECT_EQ(Requests(scope, "PUT"), QStringList{ "PUT " + ResourceR1 + "/files/notes.txt" });
    EXPECT_EQ(dialogs.Dialogs().last().text, "Upload of notes.txt completed!");
  });
}

} // namespace xnatsessionendtest
