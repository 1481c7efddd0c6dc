// The core application's window: menus, tool bar, status bar, drops, perspective, exit codes.
#include "CoreApplicationRun.h"

#include "QorvaFileExitAction.h"
#include "QorvaFileOpenAction.h"
#include "QorvaMemoryUsageIndicatorView.h"
#include "QorvaProgressBar.h"
#include "orvaWorkbenchUtil.h"
#include "sylvIWorkbench.h"
#include "sylvIWorkbenchPage.h"
#include "sylvQtShowViewAction.h"

#include "tarvicMaskFixture.h"
#include "tarvicProgramRunner.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>

using tarvic::testing::FrameworkRun;
using tarvic::testing::MenuOf;

namespace
{

// Takes the active window, so it is meant for use inside a run body, while the workbench is up;
// the cast gives null if the control is no QMainWindow.
QMainWindow * MainWindowOf(sylv::IWorkbench * workbench)
{
  return qobject_cast<QMainWindow *>(workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl());
}

} // namespace

// Runs with the fixture's views, whose labels cover upper and lower case, a non-ASCII letter and a
// repeated label.
TEST(CoreApplication, FileAndShowViewMenusAndTheToolBarListTheViewsSortedOncePerLabel)
{
  FrameworkRun run(CorePlugins(true));
  RunCoreApplication(run, [](sylv::IWorkbench * workbench) {
    QMainWindow * window = MainWindowOf(workbench);
    EXPECT_EQ(tarvic::testing::ActionTexts(window->menuBar()->actions()), (QStringList{ "&File", "Show &View" }));

    const QList<QAction *> file = MenuOf(window, "&File")->actions();
    // The size is asserted before the list is indexed. An ASSERT in the body returns from the
    // lambda only, not from the test, which is why the body has to return void.
    ASSERT_EQ(file.size(), 3);
    EXPECT_TRUE(qobject_cast<QorvaFileOpenAction *>(file[0]));
    EXPECT_TRUE(file[1]->isSeparator());
    EXPECT_TRUE(qobject_cast<QorvaFileExitAction *>(file[2]));

    // UTF-16 order: upper-case ASCII before lower-case before "É"; the second "Duplicate" and
    // the intro view are left out.
    const QList<QAction *> views = MenuOf(window, "Show &View")->actions();
    // Comparison is by code unit, not by language: "Z" is 90, "a" is 97 and "É" is 201, so "Zeta
    // View" comes before "alpha view" and "Élan" is last.
    EXPECT_EQ(tarvic::testing::ActionTexts(views),
              (QStringList{ "Beta View", "Broken View", "Duplicate", "Unmakeable View", "Zeta View", "alpha view",
                            QString::fromUtf8("\xc3\x89lan") }));
    // Index 2 is the "Duplicate" entry; its id tells which of the two views with that label was
    // kept.
    auto * duplicate = qobject_cast<sylv::QtShowViewAction *>(views[2]);
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->GetViewDescriptor()->GetId(), "org.tarvic.views.duplicate1");

    // The search covers the whole window, so a second tool bar from anywhere else would fail here
    // too.
    const QList<QToolBar *> toolBars = window->findChildren<QToolBar *>();
    ASSERT_EQ(toolBars.size(), 1);
    EXPECT_EQ(toolBars.first()->actions(), views); // the same action objects, in the same order

    // Index 4 is "Zeta View" in the list above; triggering its action has to open that view on the
    // active page.
    views[4]->trigger();
    EXPECT_TRUE(workbench->GetActiveWorkbenchWindow()->GetActivePage()->FindView("org.tarvic.views.zeta"));
  });
}

// Leaves the fixture out, so no view remains to be listed. Menu and tool bar are created before
// the loops over the views and therefore exist even when the loops add nothing.
TEST(CoreApplication, WithoutViewsTheMenuAndToolBarAreThereAndEmpty)
{
  FrameworkRun run(CorePlugins(false));
  RunCoreApplication(run, [](sylv::IWorkbench * workbench) {
    QMainWindow * window = MainWindowOf(workbench);
    ASSERT_TRUE(MenuOf(window, "Show &View"));
    EXPECT_TRUE(MenuOf(window, "Show &View")->actions().isEmpty());
    ASSERT_EQ(window->findChildren<QToolBar *>().size(), 1);
    EXPECT_TRUE(window->findChildren<QToolBar *>().first()->actions().isEmpty());
  });
}

TEST(CoreApplication, StatusBarEndsWithTheHiddenProgressBarAndTheMemoryIndicator)
{
  FrameworkRun run(CorePlugins(false));
  RunCoreApplication(run, [](sylv::IWorkbench * workbench) {
    QMainWindow * window = MainWindowOf(workbench);
    QStatusBar * statusBar = window->statusBar();
    EXPECT_FALSE(statusBar->isSizeGripEnabled());
    QList<QWidget *> widgets;
    // Children are listed in the order they were added to the status bar, so the positions in the
    // filtered list give the order of the two widgets. The filter skips whatever else the bar
    // holds, such as its layout.
    for (QObject * child : statusBar->children())
    {
      if (qobject_cast<QorvaProgressBar *>(child) || qobject_cast<QorvaMemoryUsageIndicatorView *>(child))
      {
        // The cast is sound because both classes tested for above are widgets.
        widgets << static_cast<QWidget *>(child);
      }
    }
    ASSERT_EQ(widgets.size(), 2);
    EXPECT_TRUE(qobject_cast<QorvaProgressBar *>(widgets[0]));
    // isVisibleTo asks whether the widget would show if the status bar did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(widgets[0]->isVisibleTo(statusBar));
    EXPECT_TRUE(qobject_cast<QorvaMemoryUsageIndicatorView *>(widgets[1]));
    EXPECT_TRUE(widgets[1]->isVisibleTo(statusBar));
  });
}

// Both runs use the same framework, so the second also shows that a restart result does not carry
// over to the next run.
TEST(CoreApplication, ExitCodeIsRestartOnlyWhenTheWorkbenchRestarts)
{
  FrameworkRun run(CorePlugins(false));
  const QVariant restart = RunCoreApplication(run, [](sylv::IWorkbench * workbench) { workbench->Restart(); });
  EXPECT_EQ(restart.toInt(), sylv::IApplication::EXIT_RESTART);
  const QVariant close = RunCoreApplication(run, [](sylv::IWorkbench * workbench) { workbench->Close(); });
  EXPECT_EQ(close.toInt(), sylv::IApplication::EXIT_OK);
}

// The two runs must stay in this order and share one FrameworkRun: the first expects a page
// without views and then opens one, and the second can find that view only if the state was saved
// when the first ended and restored afterwards.
TEST(CoreApplication, OpensInTheEmptyDefaultPerspectiveAndRestoresTheWindowNextTime)
{
  FrameworkRun run(CorePlugins(true));
  RunCoreApplication(run, [](sylv::IWorkbench * workbench) {
    sylv::IWorkbenchPage::Pointer page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
    // Checked first because the next two lines read the perspective's id and label.
    ASSERT_TRUE(page->GetPerspective());
    EXPECT_EQ(page->GetPerspective()->GetId(), "org.orva.tessel.defaultperspective");
    EXPECT_EQ(page->GetPerspective()->GetLabel(), "Tessel Home");
    EXPECT_TRUE(page->GetViews().isEmpty());
    page->ShowView("org.tarvic.views.beta");
  });
  RunCoreApplication(run, [](sylv::IWorkbench * workbench) {
    EXPECT_TRUE(workbench->GetActiveWorkbenchWindow()->GetActivePage()->FindView("org.tarvic.views.beta"));
  });
}

// Writes a small mask image to a temporary folder and drops its URL on the main window by
// hand-made events.
TEST(CoreApplication, FilesDroppedOntoTheWindowBecomeNodes)
{
  FrameworkRun run(CorePlugins(false));
  tarvic::testing::TemporaryFolder folder("core-drop");
  tarvic::testing::MaskSpec spec;
  spec.size = { 10, 10, 10 };
  spec.radii = { 3, 3, 3 };
  tarvic::testing::WriteMask(spec, folder / "knee.nrrd");
  RunCoreApplication(run, [&folder](sylv::IWorkbench * workbench) {
    QMainWindow * window = MainWindowOf(workbench);
    EXPECT_TRUE(window->acceptDrops());
    // The events keep only a pointer to the mime data, so it has to outlive both of them.
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(QString::fromStdString((folder / "knee.nrrd").string())) });
    QDragEnterEvent enter(window->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The enter event comes first, as in a real drag, where a widget that does not accept it gets
    // no drop.
    QCoreApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(window->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    // sendEvent returns after the event is handled, so the file must be loaded by then; the node
    // is named after the file without its extension.
    EXPECT_TRUE(orva::WorkbenchUtil::GetActiveDataStorage()->GetNamedNode("knee"));
  });
}
