// The foot view in a running workbench: its form, the view template's selection handling and
// checks (shared with the breast MR and ultrasound views) and its one log line.
#include "DaroViewTesting.h"

#include "orvaImage.h"
#include "orvaSurface.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "orvaScreenshotTesting.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using tarvic::testing::AddNode;
using tarvic::testing::RunWithView;
using tarvic::testing::SelectInDataManager;

namespace
{

std::vector<lumlog::Message> ProcessingLines(const tarvic::testing::FrameworkRun & run)
{
  return run.Log().Find("Performing image processing for image", lumlog::Info);
}

} // namespace

TEST(FootView, TheButtonFollowsTheSelectionAndLogsTheFirstSelectedImage)
{
  tarvic::testing::FrameworkRun run(tarvic::testing::ViewPlugins({"Daro.Plugin.Foot"}));
  RunWithView(run, "org.orva.views.daromedicalfoot", [&run](sylv::IWorkbench * workbench, QWidget * window) {
    auto * label = window->findChild<QLabel *>("labelWarning");
    auto * button = window->findChild<QPushButton *>("buttonPerformImageProcessing");
    ASSERT_TRUE(label && button);
    // Right after the view opens: warning shown, button enabled.
    EXPECT_FALSE(label->isHidden());
    EXPECT_TRUE(button->isEnabled());

    orva::DataNode::Pointer empty = AddNode("empty", nullptr);
    orva::DataNode::Pointer surface = AddNode("surface", orva::Surface::New());
    orva::DataNode::Pointer foot = AddNode("left foot", daro::testing::SmallImage());
    orva::DataNode::Pointer unnamed = AddNode(nullptr, daro::testing::SmallImage());

    // An image anywhere in the selection enables the button ...
    SelectInDataManager(workbench, {empty, surface});
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(label->isHidden());
    SelectInDataManager(workbench, {surface, foot});
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(label->isHidden());
    // ... but the action looks at the first node only: a surface first does nothing.
    button->click();
    EXPECT_TRUE(ProcessingLines(run).empty());

    SelectInDataManager(workbench, {foot, surface});
    button->click();
    std::vector<lumlog::Message> lines = ProcessingLines(run);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Performing image processing for image 'left foot'.");
    EXPECT_EQ(lines[0].function, "DaroMedicalFoot::DoImageProcessing");
    EXPECT_EQ(lines[0].file, "DaroMedicalFoot.cxx");

    // Without a "name" property the apostrophes go too.
    SelectInDataManager(workbench, {unnamed});
    button->click();
    lines = ProcessingLines(run);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "Performing image processing for image .");

    // An empty selection disables the button; the slot itself then does nothing.
    SelectInDataManager(workbench, {});
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(label->isHidden());
    QMetaObject::invokeMethod(button, "clicked");
    EXPECT_EQ(ProcessingLines(run).size(), 2u);

    tarvic::testing::SaveScreenshot(window, "DaroMedicalFoot");

    // The focus goes to the button.
    window->show();
    QApplication::setActiveWindow(window);
    SelectInDataManager(workbench, {foot});
    sylv::IViewPart::Pointer view = workbench->GetActiveWorkbenchWindow()->GetActivePage()->FindView("org.orva.views.daromedicalfoot");
    view->SetFocus();
    EXPECT_EQ(QApplication::focusWidget(), button);
  });
}

TEST(FootView, OpenedWithAnImageSelectedItStartsFromThatSelection)
{
  tarvic::testing::FrameworkRun run(tarvic::testing::ViewPlugins({"Daro.Plugin.Foot"}));
  RunWithView(run, "org.orva.views.daromedicalfoot", [&run](sylv::IWorkbench * workbench, QWidget * window) {
    sylv::IWorkbenchPage::Pointer page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
    page->HideView(page->FindView("org.orva.views.daromedicalfoot"));
    tarvic::testing::ProcessEvents(); // the closed view's widgets go
    orva::DataNode::Pointer foot = AddNode("left foot", daro::testing::SmallImage());
    SelectInDataManager(workbench, {foot});
    ASSERT_TRUE(page->ShowView("org.orva.views.daromedicalfoot"));

    auto * label = window->findChild<QLabel *>("labelWarning");
    auto * button = window->findChild<QPushButton *>("buttonPerformImageProcessing");
    ASSERT_TRUE(label && button);
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(ProcessingLines(run).size(), 1u);
  });
}
