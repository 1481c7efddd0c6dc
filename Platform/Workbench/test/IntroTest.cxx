// The product's intro: in the editor area or as the intro view, shown at the start unless the
// preferences say otherwise, and destroyed while its site still leads to the workbench.
#include "RecordingAdvisors.h"

#include "sylvEditorArea.h"
#include "sylvIPreferencesService.h"
#include "sylvIViewRegistry.h"
#include "sylvPlatform.h"
#include "sylvPlatformUI.h"
#include "sylvWorkbenchPreferenceConstants.h"

#include <gtest/gtest.h>

using tarvic::testing::FrameworkRun;
using tarvic::testing::RunWorkbench;

namespace
{

/** Runs with the fixture's product for the duration of a test. */
class RunningProduct
{
public:
  // The product is static state of PlatformUI, so it has to be set before RunWorkbench starts the
  // workbench that shows the intro.
  explicit RunningProduct(const QString & product)
  {
    sylv::PlatformUI::SetRunningApplication("org.tarvic.fixture.restartapp", product);
  }
  // Clears that state again, so that the product of one test or block does not carry over to the
  // next.
  ~RunningProduct() { sylv::PlatformUI::SetRunningApplication(QString(), QString()); }
};

// Null when the main window holds no editor area, which is why the test asserts the result before
// using it.
sylv::EditorArea * EditorAreaOf(sylv::IWorkbench * workbench)
{
  return MainWindowOf(workbench)->findChild<sylv::EditorArea *>();
}

} // namespace

TEST(Intro, ShownInTheEditorAreaAndDestroyedWhenClosedOrWithTheWorkbench)
{
  FrameworkRun run({ WorkbenchFixture() });
  RunningProduct product("org.tarvic.fixture.workbench.fixtureproduct");
  RecordingAdvisor advisor;
  RunWorkbench(advisor, [&run](sylv::IWorkbench * workbench) {
    sylv::IIntroManager * intro = workbench->GetIntroManager();
    EXPECT_TRUE(intro->HasIntro());
    // A failed ASSERT leaves just this lambda; the workbench still ends its run and the check
    // after RunWorkbench is made all the same.
    ASSERT_TRUE(intro->GetIntro());
    EXPECT_EQ(run.Log().Count("fixture intro created org.tarvic.fixture.intro"), 1);
    ASSERT_TRUE(EditorAreaOf(workbench));
    // The intro is the only part in the editor area, so closing it below brings the count to 0.
    EXPECT_EQ(EditorAreaOf(workbench)->GetPartCount(), 1);

    intro->SetIntroStandby(intro->GetIntro(), true);
    EXPECT_TRUE(intro->IsIntroStandby(intro->GetIntro()));
    EXPECT_EQ(run.Log().Count("fixture intro standby=true"), 1);

    EXPECT_TRUE(intro->CloseIntro(intro->GetIntro()));
    EXPECT_FALSE(intro->GetIntro());
    // The fixture logs whether the workbench was closing when the intro went: false here, as the
    // workbench runs on, and true for the intro destroyed at the end.
    EXPECT_EQ(run.Log().Count("fixture intro destroyed, closing=false"), 1);
    EXPECT_EQ(EditorAreaOf(workbench)->GetPartCount(), 0);
    EXPECT_FALSE(intro->CloseIntro(sylv::IIntroPart::Pointer()));

    // Opens a second intro and leaves it open, so that the end of the run has one to destroy.
    EXPECT_TRUE(intro->ShowIntro(ActiveWindow(workbench), false));
  });
  EXPECT_EQ(run.Log().Count("fixture intro destroyed, closing=true"), 1);
}

TEST(Intro, ShownAsTheIntroViewForAnotherRoleAndNotAtAllWhenSwitchedOff)
{
  // Both blocks share this framework and its log, while each has its own product and its own
  // workbench run.
  FrameworkRun run({ WorkbenchFixture() });
  {
    RunningProduct product("org.tarvic.fixture.workbench.viewproduct");
    RecordingAdvisor advisor;
    RunWorkbench(advisor, [&run](sylv::IWorkbench * workbench) {
      const QString introView = sylv::IViewRegistry::INTRO_VIEW_ID;
      EXPECT_TRUE(DockOf(workbench, introView));
      // With this product the intro is created under the id of the intro view and sits in a dock
      // instead of the editor area.
      EXPECT_EQ(run.Log().Count("fixture intro created " + introView), 1);
      sylv::IIntroManager * intro = workbench->GetIntroManager();
      ASSERT_TRUE(intro->GetIntro());
      EXPECT_TRUE(intro->CloseIntro(intro->GetIntro()));
      // Closing the intro through the manager also takes its view off the page.
      EXPECT_FALSE(PageOf(workbench)->FindView(introView));
      EXPECT_EQ(run.Log().Count("fixture intro destroyed, closing=false"), 1);
    });
  }
  {
    RunningProduct product("org.tarvic.fixture.workbench.fixtureproduct");
    // Written before the workbench starts, because the window opens the intro while it is being
    // opened. The product still has an intro, so HasIntro stays true, but none is shown.
    sylv::Platform::GetPreferencesService()->GetSystemPreferences()->PutBool(sylv::WorkbenchPreferenceConstants::SHOW_INTRO,
                                                                             false);
    RecordingAdvisor advisor;
    RunWorkbench(advisor, [](sylv::IWorkbench * workbench) {
      EXPECT_TRUE(workbench->GetIntroManager()->HasIntro());
      EXPECT_FALSE(workbench->GetIntroManager()->GetIntro());
    });
  }
}
