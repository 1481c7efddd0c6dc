// The render window part in the editor area, as views reach it.
#include "GuiTestSupport.h"

#include "QorvaAbstractView.h"
#include "orvaDataStorageEditorInput.h"

#include <gtest/gtest.h>

using tarvic::testing::FrameworkRun;
using tarvic::testing::RunWorkbench;

TEST(RenderWindowPart, TheDefaultEditorIsTheRenderWindowPartViewsReach)
{
  FrameworkRun run(GuiPlugins());
  ExtAdvisor advisor;
  RunWorkbench(advisor, [&run](sylv::IWorkbench * workbench) {
    sylv::IWorkbenchPage::Pointer page = PageOf(workbench);
    auto * view = dynamic_cast<QorvaAbstractView *>(page->FindView("org.tarvic.views.selection").GetPointer());
    ASSERT_TRUE(view);
    orva::IRenderWindowPart * part = view->GetRenderWindowPart();
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetRenderWindows().keys(), (QStringList{ "3d", "axial", "coronal", "sagittal" }));
    ASSERT_TRUE(part->GetRenderWindow("axial"));
    EXPECT_EQ(part->GetRenderWindow("axial")->GetMapperId(), orva::IRenderWindow::Standard2D);
    EXPECT_FALSE(part->GetRenderWindow("no such window"));

    // The editor's input is the active storage, so an intro's lookup by input finds it.
    sylv::IEditorInput::Pointer input(
      new orva::DataStorageEditorInput(orva::WorkbenchUtil::GetActiveDataStorageReference()));
    EXPECT_EQ(page->FindEditors(input, "org.orva.editors.stdmultiwidget", sylv::IWorkbenchPage::MATCH_INPUT).size(), 1);
    EXPECT_EQ(page
                ->FindEditors(input, "org.orva.editors.stdmultiwidget",
                              sylv::IWorkbenchPage::MATCH_INPUT | sylv::IWorkbenchPage::MATCH_ID)
                .size(),
              0);
    EXPECT_EQ(page
                ->FindEditors(input, "org.tarvic.editors.render",
                              sylv::IWorkbenchPage::MATCH_INPUT | sylv::IWorkbenchPage::MATCH_ID)
                .size(),
              1);

    // Closed, there is no part; with the open strategy the default editor comes back.
    page->CloseEditor(page->GetActiveEditor(), false);
    EXPECT_EQ(run.Log().Count("fixture render editor destroyed"), 1);
    EXPECT_FALSE(view->GetRenderWindowPart());
    EXPECT_TRUE(view->GetRenderWindowPart(orva::IRenderWindowPart::OPEN | orva::IRenderWindowPart::ACTIVATE));
    EXPECT_TRUE(page->GetActiveEditor());
  });
}
