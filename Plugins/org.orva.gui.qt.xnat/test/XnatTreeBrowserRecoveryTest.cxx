// The tree browser in a running workbench when something goes wrong under it, against the stand-in
// server: a session that the server ends (a restart, a session that ran out there) shows the
// browser disconnected with the reason, and Connect logs in again; a listing that fails shows on
// its row, which opens again.
#include "QorvaXnatSessionRegistrar.h"
#include "XnatTreeBrowserViewTesting.h"

#include "QorvaXnatTreeModel.h"
#include "orvaDialogRecorder.h"
#include "orvaScreenshotTesting.h"
#include "tarvicWatchdog.h"
#include "zorbXnatSession.h"

#include <QApplication>
#include <QIcon>
#include <QImage>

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

/** The row's icon as it is drawn. */
QImage Icon(const QModelIndex & index)
{
  return index.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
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
      EXPECT_TRUE(c.row.data(Qt::ToolTipRole).toString().startsWith(c.failure))
        << c.row.data(Qt::ToolTipRole).toString().toStdString();
      EXPECT_NE(Icon(c.row), plainIcon);
      EXPECT_EQ(c.row.data().toString(), c.row == s01 ? "S01" : "S02");
      EXPECT_TRUE(browser.tree->isEnabled() && !browser.view->IsWaiting());

      // Opened again: tried again.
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

} // namespace xnatrecoverytest
