// The spectrum view's plug-in: metadata, activator, manifest, plugin.xml, registration, icon, and
// the form as designed.
#include "orvaPluginTesting.h"
#include "orvaViewTesting.h"
#include "tarvicWorkbenchTesting.h"

#include "sylvIViewDescriptor.h"
#include "sylvIViewRegistry.h"
#include "sylvIWorkbench.h"

#include "ui_PointSetInteractionMultispectrumControls.h"

#include <QSpacerItem>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

// Shared by the two tests that deal with the plug-in as installed; FormAsDesigned does without it.
const QStringList Plugins = tarvic::testing::ViewPlugins({ "org.orva.gui.qt.pointsetinteractionmultispectrum" });

// The expected manifest and plugin.xml are spelled out in full, with \r\n line ends. The view id
// and class name in the XML must agree with ViewId and the class the activator registers, so a
// change to one has to be made in all of these places.
TEST(PointSetInteractionMultispectrumPlugin, SkeletonAsTheWorkbenchReadsIt)
{
  tarvic::testing::ExpectPluginSkeleton(
    { "org.orva.gui.qt.pointsetinteractionmultispectrum",
      "orva::org_orva_gui_qt_pointsetinteractionmultispectrum_Activator",
      "Plugin-SymbolicName: org.orva.gui.qt.pointsetinteractionmultispectrum\r\n"
      "Plugin-Name: Pointsetinteractionmultispectrum\r\n"
      "Require-Plugin: org.orva.gui.qt.common\r\n"
      "Plugin-Vendor: Brantel\r\n"
      "Plugin-Version: 0.1\r\n\r\n",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<plugin>\r\n"
      "  <extension point=\"org.sylvar.ui.views\">\r\n"
      "    <view id=\"org.orva.views.pointsetinteractionmultispectrum\" name=\"Point Set Interaction Multispectrum\" "
      "class=\"PointSetInteractionMultispectrum\" icon=\"resources/icon.xpm\"/>\r\n"
      "  </extension>\r\n"
      "</plugin>\r\n",
      { "PointSetInteractionMultispectrum" },
      { "resources/icon.xpm" } },
    Plugins);
}

TEST(PointSetInteractionMultispectrumPlugin, TheWorkbenchListsTheViewWithItsIcon)
{
  // Not used by name afterwards; as a local it lasts until the test ends and so spans the whole
  // workbench run.
  tarvic::testing::FrameworkRun run(Plugins);
  tarvic::testing::DataManagerAdvisor advisor;
  tarvic::testing::RunWorkbench(advisor, [](sylv::IWorkbench * workbench) {
    sylv::IViewDescriptor::Pointer view = workbench->GetViewRegistry()->Find(
      "org.orva.views.pointsetinteractionmultispectrum");
    // A failed assertion leaves only the lambda, which is enough to keep the null descriptor from
    // being used below.
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetLabel(), "Point Set Interaction Multispectrum");
    EXPECT_FALSE(view->GetImageDescriptor().isNull());
  });
}

// Sets the generated form up on a bare QWidget, so neither the framework nor the view is needed
// and the layout holds just what the form file puts there.
TEST(PointSetInteractionMultispectrumPlugin, FormAsDesigned)
{
  QWidget form;
  Ui::PointSetInteractionMultispectrumControls controls;
  controls.setupUi(&form);
  EXPECT_EQ(form.objectName(), "PointSetInteractionMultispectrumControls");
  EXPECT_EQ(form.windowTitle(), "QorvaTemplate");
  EXPECT_EQ(form.size(), QSize(222, 161));
  EXPECT_EQ(form.minimumSize(), QSize(0, 0));
  auto * layout = qobject_cast<QVBoxLayout *>(form.layout());
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout, controls.verticalLayout);
  EXPECT_EQ(layout->objectName(), "verticalLayout");
  EXPECT_EQ(layout->spacing(), 6);
  EXPECT_EQ(layout->contentsMargins(), QMargins(11, 11, 11, 11));
  // Asserted, because the itemAt calls below rely on three items. The running view appends to this
  // same layout: the point list becomes item 3 and the plot item 4, both below the spacer.
  ASSERT_EQ(layout->count(), 3);
  EXPECT_EQ(layout->itemAt(0)->widget(), controls.labelWarning);
  EXPECT_EQ(layout->itemAt(1)->widget(), controls.buttonPerformImageProcessing);
  QSpacerItem * spacer = layout->itemAt(2)->spacerItem();
  ASSERT_TRUE(spacer);
  EXPECT_EQ(spacer->sizeHint(), QSize(20, 220));
  EXPECT_EQ(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

  EXPECT_EQ(controls.labelWarning->text(), "Please select an image!");
  EXPECT_EQ(controls.labelWarning->styleSheet(), "QLabel { color: rgb(255, 0, 0) }");
  EXPECT_EQ(controls.buttonPerformImageProcessing->text(), "Plot");
  EXPECT_EQ(controls.buttonPerformImageProcessing->toolTip(), "Do image processing");
}

} // namespace
