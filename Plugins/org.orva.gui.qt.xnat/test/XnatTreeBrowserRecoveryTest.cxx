// The tree browser in a running workbench when something goes wrong under it, against the stand-in
// server: a listing that fails shows on its row, which opens again.
#include "XnatTreeBrowserViewTesting.h"

#include "QorvaXnatTreeModel.h"
#include "orvaDialogRecorder.h"
#include "tarvicWatchdog.h"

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
using xnatplugintest::RunBrowser;

// Named: the test sources of this program are built as one unit.
namespace xnatrecoverytest
{

const QString Password = XnatTestScope::Password();

/** The row's icon as it is drawn. */
QImage Icon(const QModelIndex & index)
{
  return index.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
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
