// The workbench's run, its windows and views, driven by recording advisors over the fixture
// plug-in.
#include "RecordingAdvisors.h"

#include "sylvPlatformUI.h"
#include "sylvWorkbench.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <gtest/gtest.h>

using tarvic::testing::FrameworkRun;
using tarvic::testing::RunWorkbench;

// The lambda runs while the workbench is up, so the state of the open window is checked inside it,
// and the exit code and the full list of calls after RunWorkbench returns.
TEST(Workbench, CallsTheAdvisorsInTheirOrderAndEndsWithOk)
{
  FrameworkRun run({ WorkbenchFixture() });
  RecordingAdvisor advisor;
  int windows = 0;
  const int code = RunWorkbench(advisor, [&windows](sylv::IWorkbench * workbench) {
    windows = workbench->GetWorkbenchWindows().size();
    EXPECT_EQ(sylv::PlatformUI::GetWorkbench(), workbench);
    EXPECT_TRUE(MainWindowOf(workbench)->isVisible());
    // The size that the window advisor set in PreWindowOpen; it applies because no saved window is
    // restored.
    EXPECT_EQ(MainWindowOf(workbench)->size(), QSize(900, 700));
  });
  EXPECT_EQ(code, sylv::PlatformUI::RETURN_OK);
  EXPECT_EQ(windows, 1);
  // CreateWindowAdvisor up to PostWindowOpen come from opening the one window. PostWindowRestore
  // is absent because nothing was restored, and PreWindowShellClose because the workbench closes
  // the window itself without going through the shell.
  EXPECT_EQ(advisor.calls,
            (QStringList{ "Initialize", "PreStartup", "CreateWindowAdvisor", "PreWindowOpen", "CreateActionBarAdvisor",
                          "MakeActions", "FillMenuBar", "PostWindowCreate", "OpenIntro", "PostWindowOpen", "PostStartup",
                          "PreShutdown", "PostWindowClose", "PostShutdown" }));
  EXPECT_FALSE(sylv::PlatformUI::IsWorkbenchRunning());
  // The fixture's activator reached its own preferences node through the workbench plug-in base.
  EXPECT_EQ(run.Log().Count("fixture preferences node /org.tarvic.fixture.workbench"), 1);
}

TEST(Workbench, RestartAndRefusedClosingAreReported)
{
  FrameworkRun run({ WorkbenchFixture() });
  RecordingAdvisor restarting;
  // The exit code is what tells the caller of the workbench to start again.
  EXPECT_EQ(RunWorkbench(restarting, [](sylv::IWorkbench * workbench) { EXPECT_TRUE(workbench->Restart()); }),
            sylv::PlatformUI::RETURN_RESTART);

  RecordingAdvisor refusing;
  refusing.refuseShutdown = true;
  refusing.refuseWindowClose = true;
  const int code = RunWorkbench(refusing, [&refusing](sylv::IWorkbench * workbench) {
    EXPECT_FALSE(workbench->Close());
    // A refused close must leave the workbench as it was, not half closed.
    EXPECT_FALSE(workbench->IsClosing());
    // The user closes the window: its advisor refuses, then the workbench's does.
    EXPECT_FALSE(MainWindowOf(workbench)->close());
    refusing.refuseWindowClose = false;
    EXPECT_EQ(workbench->GetWorkbenchWindows().size(), 1);
    refusing.refuseShutdown = false;
    // Both flags are now cleared. Closing the only window through its shell passes the window
    // advisor and then closes the workbench.
    EXPECT_TRUE(MainWindowOf(workbench)->close());
    EXPECT_TRUE(workbench->IsClosing());
  });
  EXPECT_EQ(code, sylv::PlatformUI::RETURN_OK);
  // PreShutdown comes once from the refused Close and once from the last close of the shell.
  // PreWindowShellClose comes once from each of the two shell closes, and the refused first one
  // never reached PreShutdown.
  EXPECT_EQ(refusing.calls.count("PreShutdown"), 2);
  EXPECT_EQ(refusing.calls.count("PreWindowShellClose"), 2);
}

TEST(Workbench, ShowsViewsByIdAsDocksOncePerPageAndDestroysThemWhenClosed)
{
  FrameworkRun run({ WorkbenchFixture() });
  RecordingAdvisor advisor;
  RunWorkbench(advisor, [&run](sylv::IWorkbench * workbench) {
    sylv::IWorkbenchPage::Pointer page = PageOf(workbench);
    const QString id = "org.tarvic.views.duplicate2";
    // A QPointer turns null when the dock is deleted, which is checked at the end of this part.
    QPointer<QDockWidget> dock;
    {
      // The view is held in an inner scope only, so that no reference of the test remains when the
      // dock is closed and the view has to be destroyed.
      sylv::IViewPart::Pointer view = page->ShowView(id);
      ASSERT_TRUE(view);
      dock = DockOf(workbench, id);
      ASSERT_TRUE(dock);
      EXPECT_TRUE(dock->isVisible());
      EXPECT_EQ(dock->windowTitle(), "Duplicate");
      EXPECT_EQ(MainWindowOf(workbench)->dockWidgetArea(dock), Qt::RightDockWidgetArea);
      // Showing an open view again returns the same object, and so the log below has one creation
      // for two calls.
      EXPECT_EQ(page->ShowView(id), view);
      EXPECT_EQ(page->FindView(id), view);
      EXPECT_EQ(page->GetActivePart(), view);
      EXPECT_EQ(view->GetSite()->GetId(), id);
      EXPECT_EQ(view->GetSite()->GetPluginId(), "org.tarvic.fixture.workbench");
      EXPECT_EQ(view->GetSite()->GetPage(), page);
      EXPECT_TRUE(page->GetViews().contains(view));
    }
    EXPECT_EQ(run.Log().Count("fixture create " + id), 1);

    // Closing the dock hides the view; it is in no other perspective, so it is destroyed.
    dock->close();
    EXPECT_FALSE(page->FindView(id));
    EXPECT_EQ(run.Log().Count("fixture destroy " + id), 1);
    // The dock is deleted by the event loop and not within close(), so pending events must be
    // handled before the pointer is checked.
    tarvic::testing::ProcessEvents();
    EXPECT_TRUE(dock.isNull());

    // Three ways to fail, each giving a null view and its own log entry: an unknown id is a
    // warning, while a view that fails to be built or made is an error. The exceptions of the
    // fixture do not reach the caller.
    EXPECT_FALSE(page->ShowView("no.such.view"));
    EXPECT_EQ(run.Log().Find("There is no view with the id no.such.view.", lumlog::Warning).size(), 1u);
    EXPECT_FALSE(page->ShowView("org.tarvic.views.broken"));
    EXPECT_EQ(run.Log().Find("could not be built: the fixture view cannot be built", lumlog::Error).size(), 1u);
    EXPECT_FALSE(DockOf(workbench, "org.tarvic.views.broken"));
    EXPECT_FALSE(page->ShowView("org.tarvic.views.unmakeable"));
    EXPECT_EQ(run.Log().Find("could not be made: the fixture view cannot be made", lumlog::Error).size(), 1u);
  });
  // The views still open when the workbench closed were destroyed with it.
  EXPECT_EQ(run.Log().Count("fixture destroy org.tarvic.views.zeta"), 1);
}

namespace
{

// Counts the drops that reach it and keeps their URLs for the check after the run.
class CountingDropListener : public sylv::IDropTargetListener
{
public:
  Events GetDropTargetEventTypes() const override { return Event::DROP; }
  void DropEvent(QDropEvent * event) override
  {
    ++drops;
    // The URLs are copied out because the event and its data are gone once the drop has been
    // handled.
    urls << event->mimeData()->urls();
  }

  int drops = 0;
  QList<QUrl> urls;
};

} // namespace

TEST(Workbench, PassesDropsOfItsTransferTypesToTheDropListener)
{
  FrameworkRun run({ WorkbenchFixture() });
  CountingDropListener listener;
  RecordingAdvisor advisor;
  // Set before the run, since the advisor hands it on when the window advisor is made.
  advisor.dropListener = &listener;
  RunWorkbench(advisor, [&listener](sylv::IWorkbench * workbench) {
    QMainWindow * mainWindow = MainWindowOf(workbench);
    EXPECT_TRUE(mainWindow->acceptDrops());
    const QPoint centre = mainWindow->rect().center();

    QMimeData files;
    // Qt offers URLs as "text/uri-list", the type that the window advisor registered for the
    // editor area.
    files.setUrls({ QUrl::fromLocalFile("/data/mask.nrrd") });
    QDragEnterEvent enter(centre, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so whether the event was accepted can be read on the next line.
    QCoreApplication::sendEvent(mainWindow, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(mainWindow, &drop);

    QMimeData text;
    // Plain text is not a registered type, so no listener is found for it and the drag is refused.
    text.setText("no files");
    QDragEnterEvent refused(centre, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(mainWindow, &refused);
    EXPECT_FALSE(refused.isAccepted());
    // Sent directly although the drag was refused, to check that the drop itself is filtered too.
    QDropEvent ignored(centre, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(mainWindow, &ignored);
  });
  // Two drops were sent and only the one with files arrived.
  EXPECT_EQ(listener.drops, 1);
  EXPECT_EQ(listener.urls, QList<QUrl>{ QUrl::fromLocalFile("/data/mask.nrrd") });
}

// Three runs share one framework, so what the first saves is there for the later ones. The second
// restores it, and the third leaves saveAndRestore off.
TEST(Workbench, SavesItsWindowsAndRestoresThemWhenAsked)
{
  FrameworkRun run({ WorkbenchFixture() });
  RecordingAdvisor first;
  first.saveAndRestore = true;
  RunWorkbench(first, [](sylv::IWorkbench * workbench) {
    // Elan is not part of perspective One, so finding it in the second run proves that the page
    // was restored and not laid out anew.
    PageOf(workbench)->ShowView("org.tarvic.views.elan");
    // Differs from the initial 900 by 700, so the second run can tell restored geometry from a new
    // window.
    MainWindowOf(workbench)->resize(1000, 650);
  });

  RecordingAdvisor second;
  second.saveAndRestore = true;
  RunWorkbench(second, [](sylv::IWorkbench * workbench) {
    sylv::IWorkbenchPage::Pointer page = PageOf(workbench);
    EXPECT_TRUE(page->FindView("org.tarvic.views.elan"));
    EXPECT_TRUE(page->FindView("org.tarvic.views.zeta"));
    ASSERT_TRUE(page->GetPerspective());
    EXPECT_EQ(page->GetPerspective()->GetId(), "org.tarvic.fixture.perspective.one");
    EXPECT_EQ(MainWindowOf(workbench)->size(), QSize(1000, 650));
  });
  EXPECT_TRUE(second.calls.contains("RestoreState"));
  // Called only when the page could be restored, so this rules out the fallback to a new window.
  EXPECT_TRUE(second.calls.contains("PostWindowRestore"));
  // The view's own state came back through its memento.
  EXPECT_EQ(run.Log().Count("fixture init org.tarvic.views.elan note=saved by org.tarvic.views.elan"), 1);

  RecordingAdvisor notRestoring;
  // Without saveAndRestore the window opens in plain perspective One, which has no elan, even
  // though a saved state exists.
  RunWorkbench(notRestoring,
               [](sylv::IWorkbench * workbench) { EXPECT_FALSE(PageOf(workbench)->FindView("org.tarvic.views.elan")); });
  EXPECT_FALSE(notRestoring.calls.contains("PostWindowRestore"));
}
