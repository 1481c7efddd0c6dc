// Perspectives: the layout their factories make, switching, resetting and closing.
#include "RecordingAdvisors.h"

#include "sylvIPerspectiveRegistry.h"

#include <gtest/gtest.h>

using tarvic::testing::FrameworkRun;
using tarvic::testing::RunWorkbench;

namespace
{

// Keeps the order of the page's list, so the comparisons below check the order of the views as
// well as their ids.
QStringList IdsOf(const QList<sylv::IViewPart::Pointer> & views)
{
  QStringList ids;
  for (const sylv::IViewPart::Pointer & view : views)
  {
    ids << view->GetSite()->GetId();
  }
  return ids;
}

} // namespace

// Walks one window through both perspectives: switching there and back, closing a view, resetting,
// then closing both perspectives. Later steps depend on the state that earlier ones leave.
TEST(Perspectives, LayOutTheirViewsAndComeBackAsTheUserLeftThem)
{
  FrameworkRun run({ WorkbenchFixture() });
  RecordingAdvisor advisor;
  RunWorkbench(advisor, [&run](sylv::IWorkbench * workbench) {
    sylv::IWorkbenchWindow::Pointer window = ActiveWindow(workbench);
    sylv::IWorkbenchPage::Pointer page = PageOf(workbench);
    QMainWindow * mainWindow = MainWindowOf(workbench);
    QStringList activated;
    // Added after the window has opened, so the first showing of One is not recorded.
    window->PerspectiveActivated.AddListener(sylv::MessageFunctionDelegate<const sylv::IPerspectiveDescriptor::Pointer &>(
      &activated, [&activated](const sylv::IPerspectiveDescriptor::Pointer & perspective) {
        activated << (perspective ? perspective->GetId() : QString("none"));
      }));

    ASSERT_TRUE(page->GetPerspective());
    EXPECT_EQ(page->GetPerspective()->GetLabel(), "One");
    EXPECT_EQ(IdsOf(page->GetViews()),
              (QStringList{ "org.tarvic.views.zeta", "org.tarvic.views.alpha", "org.tarvic.views.beta" }));
    EXPECT_EQ(mainWindow->dockWidgetArea(DockOf(workbench, "org.tarvic.views.zeta")), Qt::LeftDockWidgetArea);
    EXPECT_EQ(mainWindow->dockWidgetArea(DockOf(workbench, "org.tarvic.views.alpha")), Qt::BottomDockWidgetArea);
    // Alpha and beta share the bottom area as tabs of one group.
    EXPECT_TRUE(mainWindow->tabifiedDockWidgets(DockOf(workbench, "org.tarvic.views.alpha"))
                  .contains(DockOf(workbench, "org.tarvic.views.beta")));
    EXPECT_TRUE(page->IsEditorAreaVisible());
    // Kept to prove after the switch back that the page returns the same object and not a new
    // view.
    sylv::IViewPart::Pointer zeta = page->FindView("org.tarvic.views.zeta");

    // Two: Élan alone at the right without a title, no editor area; One's views are hidden, not gone.
    ASSERT_TRUE(workbench->ShowPerspective("org.tarvic.fixture.perspective.two", window));
    EXPECT_EQ(IdsOf(page->GetViews()), QStringList{ "org.tarvic.views.elan" });
    EXPECT_FALSE(DockOf(workbench, "org.tarvic.views.zeta")->isVisible());
    QDockWidget * elan = DockOf(workbench, "org.tarvic.views.elan");
    EXPECT_TRUE(elan->isVisible());
    EXPECT_EQ(mainWindow->dockWidgetArea(elan), Qt::RightDockWidgetArea);
    // A QDockWidget returns a title bar widget only when one was set in place of its own title
    // bar, which is how the title is hidden here.
    EXPECT_TRUE(elan->titleBarWidget());
    EXPECT_FALSE(page->IsEditorAreaVisible());

    workbench->ShowPerspective("org.tarvic.fixture.perspective.one", window);
    // The same pointer as before: switching perspectives hid the view without destroying it.
    EXPECT_EQ(page->FindView("org.tarvic.views.zeta"), zeta);
    EXPECT_TRUE(DockOf(workbench, "org.tarvic.views.zeta")->isVisible());
    EXPECT_FALSE(elan->isVisible());
    // Showing One again reuses the open perspective, so the count is 2 and not 3.
    EXPECT_EQ(page->GetOpenPerspectives().size(), 2);

    // Closing zeta in One destroys it (no other perspective shows it); resetting brings a new one.
    zeta = nullptr;
    // The test's own reference was dropped first, since holding it could keep the view alive and
    // spoil the count of destroyed views below.
    page->HideView(page->FindView("org.tarvic.views.zeta"));
    EXPECT_EQ(run.Log().Count("fixture destroy org.tarvic.views.zeta"), 1);
    page->ResetPerspective();
    // One creation from the start of the run and one from the reset make 2.
    EXPECT_EQ(run.Log().Count("fixture create org.tarvic.views.zeta"), 2);
    EXPECT_TRUE(DockOf(workbench, "org.tarvic.views.zeta")->isVisible());

    // Closing One shows Two again; closing Two leaves the page without a perspective.
    page->ClosePerspective(page->GetPerspective(), true, true);
    EXPECT_EQ(page->GetPerspective()->GetId(), "org.tarvic.fixture.perspective.two");
    // Two does not show zeta, so closing One took the view with it.
    EXPECT_FALSE(page->FindView("org.tarvic.views.zeta"));
    page->ClosePerspective(page->GetPerspective(), true, true);
    EXPECT_FALSE(page->GetPerspective());
    EXPECT_FALSE(page->FindView("org.tarvic.views.elan"));

    // An unknown id gives false and leaves no entry in the list of activations.
    EXPECT_FALSE(workbench->ShowPerspective("no.such.perspective", window));
    // Switching to Two and back to One gives the first two entries, closing One the third, and
    // closing Two a null descriptor, recorded as "none". The reset adds no entry.
    EXPECT_EQ(activated, (QStringList{ "org.tarvic.fixture.perspective.two", "org.tarvic.fixture.perspective.one",
                                       "org.tarvic.fixture.perspective.two", "none" }));
    // The listener writes to a local list of this lambda, while the window lives on until the
    // workbench closes, so it has to be removed before the list goes.
    window->PerspectiveActivated.RemoveListener(
      sylv::MessageFunctionDelegate<const sylv::IPerspectiveDescriptor::Pointer &>(&activated, {}));
  });
}

TEST(Perspectives, RegistryListsThePerspectivesOfTheStartedPlugins)
{
  FrameworkRun run({ WorkbenchFixture() });
  // Names Two as the initial perspective in place of the advisor's default, One.
  RecordingAdvisor advisor("org.tarvic.fixture.perspective.two");
  RunWorkbench(advisor, [](sylv::IWorkbench * workbench) {
    sylv::IPerspectiveRegistry * registry = workbench->GetPerspectiveRegistry();
    ASSERT_EQ(registry->GetPerspectives().size(), 2);
    EXPECT_EQ(registry->FindPerspectiveWithLabel("Two")->GetId(), "org.tarvic.fixture.perspective.two");
    // The default follows the id that the advisor gives as its initial perspective.
    EXPECT_EQ(registry->GetDefaultPerspective(), "org.tarvic.fixture.perspective.two");
    EXPECT_EQ(PageOf(workbench)->GetPerspective()->GetLabel(), "Two");
  });
}
