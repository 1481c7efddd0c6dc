// The tree browser in a running workbench when something goes wrong under it, against the stand-in
// server: a session that the server ends (a restart, a session that ran out there) shows the
// browser disconnected with the reason, and Connect logs in again; a listing that fails shows on
// its row, which opens again; the renewal question waits for an open menu instead of closing it
// under the pointer, and a scan download ends in a transfer or a message.
#include "QorvaXnatConnectionPreferences.h"
#include "QorvaXnatSessionRegistrar.h"
#include "XnatTreeBrowserViewTesting.h"

#include "QorvaXnatTreeModel.h"
#include "orvaDialogRecorder.h"
#include "orvaScreenshotTesting.h"
#include "tarvicWatchdog.h"
#include "zorbXnatSession.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using tarvic::testing::DialogRecorder;
using tarvic::testing::FrameworkRun;
using tarvic::testing::Watchdog;
using tarvic::testing::XnatTestScope;
using xnatplugintest::Browser;
using xnatplugintest::CountRequests;
using xnatplugintest::RunBrowser;

// Named: the test sources of this program are built as one unit.
namespace xnatrecoverytest
{

const QString Password = XnatTestScope::Password();
const QString LostSession = "The XNAT session has ended: the server no longer accepts it (it may have been restarted, or "
                            "the session ran out there). Press Connect to log in again.";

/** Opens the row's context menu as a right click does, and leaves it open. */
QMenu * OpenContextMenu(const Browser & browser, const QModelIndex & index)
{
  browser.tree->setCurrentIndex(index);
  browser.tree->scrollTo(index);
  emit browser.tree->customContextMenuRequested(browser.tree->visualRect(index).center());
  auto * menu = browser.tree->findChild<QMenu *>();
  return menu && menu->isVisible() ? menu : nullptr;
}

/** The row's icon as it is drawn. */
QImage Icon(const QModelIndex & index)
{
  return index.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
}

/** Clicks the entry of that text in an open menu, as a user does. */
void ClickEntry(QMenu * menu, const QString & text)
{
  for (QAction * action : menu->actions())
  {
    if (action->text() == text)
    {
      QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
      return;
    }
  }
  ADD_FAILURE() << "no entry " << text.toStdString();
}

TEST(XnatTreeBrowserRecovery, ASessionTheServerEndedShowsTheBrowserDisconnectedAndConnectLogsInAgain)
{
  Watchdog watchdog;
  XnatTestScope scope;
  scope.StopSessionClock(); // sessions run out on the server when the test says so
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    browser.connect->click();
    zorbXnatSession * session = QorvaXnatSessionRegistrar::FindRegisteredSession();
    ASSERT_TRUE(session && session->isOpen());
    const struct
    {
      const char * name;
      std::function<void()> end;            // how the server ends the session
      std::function<void(QModelIndex)> ask; // what the user does next with the subject's row
    } cases[] = {
      { "the server restarted", [&] { scope.ExpireSessions(); },
        [&](const QModelIndex & s01) { browser.TriggerContextMenuEntry(s01, "Refresh"); } },
      { "the session ran out there", [&] { scope.AdvanceSessionClock(15 * 60000 + 1); },
        [&](const QModelIndex & s01) {
          browser.tree->expand(s01); // opened: its listing is fetched as the tree lays it out
          browser.tree->doItemsLayout();
        } },
    };
    for (const auto & c : cases)
    {
      SCOPED_TRACE(c.name);
      const QModelIndex kidney = browser.Path({ "Kidney study" });
      // A resource is current: the upload button is on.
      const QModelIndex resource = browser.Model()->index(0, 0, browser.Row(kidney, "Resources"));
      browser.Click(resource);
      ASSERT_TRUE(browser.upload->isEnabled());
      const QModelIndex s01 = browser.Model()->index(0, 0, kidney);
      c.end();

      // Each case on its own: the status-code handler shows a code reported again right after
      // only once.
      xnatplugintest::ForgetTheLastHttpCode();
      DialogRecorder dialogs;
      c.ask(s01);
      QApplication::processEvents(); // what the view said once the failed call had ended
      EXPECT_EQ(dialogs.Dialogs().size(), 1) << dialogs.Titles().join(", ").toStdString(); // the failure, once
      EXPECT_EQ(browser.Model()->rowCount(), 0);
      EXPECT_EQ(browser.connect->toolTip(), "Connect");
      EXPECT_EQ(browser.StatusLine(), LostSession);
      // Nothing enabled that would do nothing.
      EXPECT_FALSE(browser.upload->isEnabled() || browser.download->isEnabled() || browser.createFolder->isEnabled());
      EXPECT_FALSE(browser.searchField->isEnabled() || browser.searchMode->isEnabled());
      EXPECT_TRUE(browser.connect->isEnabled());
      EXPECT_FALSE(session->isOpen());
      if (c.name == cases[0].name)
      {
        tarvic::testing::SaveScreenshot(browser.window, "xnat-tree-browser-session-ended");
      }

      // Connect logs in again, with the same session.
      browser.connect->click();
      EXPECT_EQ(QorvaXnatSessionRegistrar::FindRegisteredSession(), session);
      EXPECT_TRUE(session->isOpen());
      EXPECT_EQ(browser.Model()->rowCount(), 1);
      EXPECT_EQ(browser.connect->toolTip(), "Disconnect");
      EXPECT_EQ(browser.StatusLine(), "");
      EXPECT_TRUE(browser.searchField->isEnabled());
    }
  });
}

TEST(XnatTreeBrowserRecovery, AFailedListingShowsOnItsRowWhichOpensAgainToTryAgain)
{
  Watchdog watchdog;
  std::unique_ptr<tarvic::testing::XnatTestServer> server = tarvic::testing::XnatTestServer::StartPrivate();
  XnatTestScope scope(QStringLiteral("default"), *server);
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    browser.connect->click();
    auto * model = qobject_cast<QorvaXnatTreeModel *>(browser.Model());
    ASSERT_TRUE(model);
    const QModelIndex kidney = browser.Path({ "Kidney study" });
    const QModelIndex s01 = browser.Model()->index(0, 0, kidney);
    const QModelIndex s02 = browser.Model()->index(1, 0, kidney);
    const struct
    {
      const char * name;
      QModelIndex row;
      std::function<void()> fail;
      QString failure;
      bool recovers; // the server answers again
    } cases[] = {
      { "HTTP 500", s01, // once
        [&] {
          scope.SetRules({ QJsonObject{ { "path", "S01/experiments$" }, { "status", 500 }, { "times", 1 } } });
        },
        "Listing of S01 failed! Internal Server Error (HTTP 500)", true },
      { "server stopped", s02, [&] { server->Stop(); }, "Listing of S02 failed! Connection refused", false },
    };
    for (const auto & c : cases)
    {
      SCOPED_TRACE(c.name);
      const QImage plainIcon = Icon(c.row);
      c.fail();
      xnatplugintest::ForgetTheLastHttpCode();
      DialogRecorder dialogs;
      // Opened by the user: the tree view asks for the listing as it lays the row out, again and
      // again; the failure is said once.
      browser.tree->expand(c.row);
      for (int layout = 0; layout < 3; ++layout)
      {
        browser.tree->doItemsLayout();
        QApplication::processEvents();
      }
      EXPECT_EQ(dialogs.Dialogs().size(), 1) << dialogs.Titles().join(", ").toStdString();
      // The row shows it failed and why, and is closed with its arrow, ready to be opened again.
      EXPECT_FALSE(browser.tree->isExpanded(c.row));
      EXPECT_TRUE(browser.Model()->hasChildren(c.row));
      EXPECT_EQ(browser.Model()->rowCount(c.row), 0);
      EXPECT_EQ(model->FetchFailure(c.row), c.failure);
      EXPECT_EQ(browser.StatusLine(), c.failure);
      EXPECT_TRUE(c.row.data(Qt::ToolTipRole).toString().startsWith(c.failure))
        << c.row.data(Qt::ToolTipRole).toString().toStdString();
      EXPECT_NE(Icon(c.row), plainIcon);
      EXPECT_EQ(c.row.data().toString(), c.row == s01 ? "S01" : "S02");
      EXPECT_TRUE(browser.tree->isEnabled() && !browser.view->IsWaiting());
      if (c.recovers)
      {
        tarvic::testing::SaveScreenshot(browser.window, "xnat-tree-browser-failed-listing");
      }

      // Opened again: tried again (a box of the same code right after would not be shown).
      xnatplugintest::ForgetTheLastHttpCode();
      browser.tree->expand(c.row);
      browser.tree->doItemsLayout();
      QApplication::processEvents();
      if (c.recovers)
      {
        EXPECT_EQ(dialogs.Dialogs().size(), 1);
        EXPECT_TRUE(browser.tree->isExpanded(c.row));
        EXPECT_GT(browser.Model()->rowCount(c.row), 0);
        EXPECT_EQ(model->FetchFailure(c.row), "");
        EXPECT_EQ(Icon(c.row), plainIcon);
      }
      else
      {
        EXPECT_EQ(dialogs.Dialogs().size(), 2);
        EXPECT_FALSE(browser.tree->isExpanded(c.row));
        EXPECT_EQ(model->FetchFailure(c.row), c.failure);
      }
    }
  });
}

void UseDownloadFolder(const QString & folder)
{
  xnatplugintest::SetPreference(QorvaXnatConnectionPreferences::DownloadPath, folder);
}

TEST(XnatTreeBrowserRecovery, TheRenewalQuestionWaitsForAnOpenMenuWhoseDownloadThenRuns)
{
  Watchdog watchdog(60);
  QTemporaryDir download;
  XnatTestScope scope;
  // A short session, as the server tells it: the warning comes halfway, five seconds after the
  // last request. On the server it never runs out by itself.
  scope.SetKnobs(QJsonObject{ { "sessionValidityMs", 10000 } });
  scope.StopSessionClock();
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    UseDownloadFolder(download.path());
    browser.connect->click();
    zorbXnatSession * session = QorvaXnatSessionRegistrar::FindRegisteredSession();
    ASSERT_TRUE(session);
    const QModelIndex scans = browser.Row(browser.Path({ "Kidney study", "S01", "S01_MR1" }), "Scans");
    const QModelIndex scan = browser.Model()->index(0, 0, scans);
    QSignalSpy warned(session, &zorbXnatSession::aboutToTimeOut);

    // The user has the scan's menu open when the session's warning comes.
    QMenu * menu = OpenContextMenu(browser, scan);
    ASSERT_TRUE(menu);
    DialogRecorder dialogs;
    bool menuOpenAtQuestion = true;
    dialogs.Answer([&](QDialog & dialog) {
      menuOpenAtQuestion = menu->isVisible();
      dialog.show(); // as the box comes up for a user: it closes any menu still open
      auto & box = static_cast<QMessageBox &>(dialog);
      box.button(QMessageBox::Yes)->click();
      return box.result();
    });
    ASSERT_TRUE(warned.wait(30000));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(dialogs.Dialogs().isEmpty()); // not asked while the menu is open

    scope.ClearRequestLog();
    ClickEntry(menu, "Download");
    // The download ran, and the question came once the menu had closed, and renewed.
    ASSERT_GE(dialogs.Dialogs().size(), 2) << dialogs.Titles().join(", ").toStdString();
    EXPECT_EQ(dialogs.Dialogs()[0].title, "Session Timeout Soon");
    EXPECT_FALSE(menuOpenAtQuestion);
    EXPECT_EQ(CountRequests(scope, "GET", "/data/auth"), 1);
    const QString series = "/data/archive/projects/P1/subjects/S01/experiments/S01_MR1/scans/1/resources/DICOM";
    EXPECT_EQ(CountRequests(scope, "GET", series + "/files"), 1);
    EXPECT_EQ(dialogs.Dialogs().last().text, "Download of DICOM series completed!");
    EXPECT_EQ(browser.StatusLine(), "Download of DICOM series completed!");
    EXPECT_TRUE(session->isOpen());

    // A scan with nothing to fetch says so.
    const QModelIndex ctScan = browser.Model()->index(0, 0,
                                                      browser.Row(browser.Path({ "Kidney study", "S01", "S01_CT1" }),
                                                                  "Scans"));
    browser.Click(ctScan);
    ASSERT_TRUE(browser.download->isEnabled());
    browser.download->click();
    const QString none = "Download of 1 failed! The scan has no DICOM resource: nothing was downloaded.";
    EXPECT_EQ(dialogs.Dialogs().last().text, none);
    EXPECT_EQ(browser.StatusLine(), none);
  });
}

} // namespace xnatrecoverytest
