// The extended window built from its settings (as the diffusion application sets them, and as
// the extended application does).
#include "GuiTestSupport.h"

#include "QorvaMemoryUsageIndicatorView.h"
#include "sylvIViewRegistry.h"
#include "sylvQtShowViewAction.h"

#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>

#include <gtest/gtest.h>

using tarvic::testing::FrameworkRun;
using tarvic::testing::RunWorkbench;

namespace
{

/** The texts of the actions, separators left out. */
QStringList Texts(const QList<QAction *> & actions)
{
  // The negative lookahead drops a text that is exactly "---" and keeps the rest, so an action
  // with an empty text or one such as "--- more" would still be listed.
  return tarvic::testing::ActionTexts(actions).filter(QRegularExpression("^(?!---$)"));
}

// Looks at the direct entries of the menu and does not descend. The title has to match with its
// ampersand, as in "Show &View". The result is null when no entry fits, and the tests below use it
// without a check, so a renamed menu ends in a crash rather than a failed expectation.
QMenu * SubMenu(QMenu * menu, const QString & title)
{
  for (QAction * action : menu->actions())
  {
    // Testing for a menu first passes over a plain action that happens to carry the same text.
    if (action->menu() && action->text() == title)
    {
      return action->menu();
    }
  }
  return nullptr;
}

} // namespace

TEST(ExtWorkbenchWindowAdvisor, BuildsTheWindowFromItsSettings)
{
  FrameworkRun run(GuiPlugins());
  ExtAdvisor advisor;
  // CreateWindowAdvisor calls this right after constructing the window advisor and before handing
  // it back to the workbench, so the settings are in place when the window is built.
  advisor.configure = [](QorvaExtWorkbenchWindowAdvisor * window, sylv::IWorkbenchWindowConfigurer::Pointer configurer) {
    configurer->SetInitialSize(QPoint(1000, 770));
    window->ShowViewMenuItem(true);
    window->ShowNewWindowMenuItem(true);
    window->ShowClosePerspectiveMenuItem(true);
    window->SetPerspectiveExcludeList({ "org.sylvar.uitest.util.EmptyPerspective" });
    // With the selection view excluded here, "Data Manager" is the one entry expected under "Show
    // &View" below. The test after this one sets no exclusions and expects three views in the tool
    // bar.
    window->SetViewExcludeList({ "org.sylvar.ui.internal.introview", "org.tarvic.views.selection" });
    window->ShowViewToolbar(false);
    window->ShowPerspectiveToolbar(false);
    window->ShowVersionInfo(false);
    window->ShowOrvaVersionInfo(false);
    window->ShowMemoryIndicator(false);
    window->SetProductName("ORVA Diffusion");
  };
  RunWorkbench(advisor, [](sylv::IWorkbench * workbench) {
    QMainWindow * window = MainWindowOf(workbench);
    // The title joins the product name set above and the label of the open perspective. With the
    // perspective closed, at the end of this test, the product name stands alone.
    EXPECT_EQ(window->windowTitle(), "ORVA Diffusion - Fixture Data");
    EXPECT_EQ(window->size(), QSize(1000, 770));
    EXPECT_EQ(Texts(window->menuBar()->actions()), (QStringList{ "&File", "&Window", "&Help" }));
    EXPECT_EQ(Texts(tarvic::testing::MenuOf(window, "&File")->actions()), (QStringList{ "&Open File...", "&Exit" }));
    QMenu * windowMenu = tarvic::testing::MenuOf(window, "&Window");
    EXPECT_EQ(Texts(windowMenu->actions()), (QStringList{ "&New Window", "&Open Perspective", "Show &View",
                                                          "&Reset Perspective", "&Close Perspective", "&Preferences..." }));
    QMenu * viewMenu = SubMenu(windowMenu, "Show &View");
    EXPECT_EQ(Texts(viewMenu->actions()), QStringList{ "Data Manager" });
    // Pointing at a view's entry shows the description its plug-in gives, else the view's name.
    EXPECT_TRUE(viewMenu->toolTipsVisible());
    EXPECT_EQ(viewMenu->actions().value(0)->toolTip(),
              "The data of the workbench as a tree: select, show, hide and remove nodes");
    // Excluded views have no menu entry to inspect, so the action is built by hand. The registry
    // still finds the view: the exclusion list affects what the window offers, not what is
    // registered.
    const sylv::QtShowViewAction undescribed(workbench->GetActiveWorkbenchWindow(),
                                             workbench->GetViewRegistry()->Find("org.tarvic.views.selection"));
    EXPECT_EQ(undescribed.toolTip(), "Selection Listener");
    EXPECT_EQ(Texts(SubMenu(windowMenu, "&Open Perspective")->actions()), QStringList{ "Fixture Data" });
    EXPECT_EQ(Texts(tarvic::testing::MenuOf(window, "&Help")->actions()), QStringList{ "&About" });
    // findChild returns hidden children too, so a null result means that the tool bar does not
    // exist in the window, not that it is merely out of sight.
    EXPECT_FALSE(window->findChild<QToolBar *>("QorvaViewToolBar"));
    EXPECT_FALSE(window->findChild<QToolBar *>("QorvaPerspectiveToolBar"));
    EXPECT_FALSE(window->findChild<QorvaMemoryUsageIndicatorView *>());
    EXPECT_TRUE(window->acceptDrops());

    // Closing the last perspective shows the window's empty contents and changes the title.
    sylv::IWorkbenchPage::Pointer page = PageOf(workbench);
    page->ClosePerspective(page->GetPerspective(), true, true);
    EXPECT_EQ(window->windowTitle(), "ORVA Diffusion");
  });
}

TEST(ExtWorkbenchWindowAdvisor, ShowsTheViewToolbarAndMemoryIndicatorByDefault)
{
  FrameworkRun run(GuiPlugins());
  // No configure function is set, so CreateWindowAdvisor skips that step and the window keeps its
  // own defaults.
  ExtAdvisor advisor;
  RunWorkbench(advisor, [](sylv::IWorkbench * workbench) {
    QMainWindow * window = MainWindowOf(workbench);
    auto * views = window->findChild<QToolBar *>("QorvaViewToolBar");
    ASSERT_TRUE(views);
    // By name, case aside; the intro view is not excluded unless the settings say so.
    EXPECT_EQ(Texts(views->actions()), (QStringList{ "Data Manager", "Selection Listener", "Welcome" }));
    EXPECT_TRUE(window->findChild<QorvaMemoryUsageIndicatorView *>());
    EXPECT_TRUE(window->windowTitle().contains("(platform "));
  });
}
