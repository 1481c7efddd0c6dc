// The unstructured-grid visualisation's plug-in: metadata, activator, manifest, plugin.xml,
// registration and icon, and its form.
#include "orvaPluginTesting.h"
#include "orvaViewTesting.h"

#include "ui_QorvaUGVisualizationViewControls.h"

#include <gtest/gtest.h>

// Compares the plug-in with the texts written out here: symbolic name, activator class, manifest,
// plugin.xml, registered view class and icon. A deliberate change to one of those files has to be
// repeated here, down to the \r\n line ends.
TEST(UGVisualizationPlugin, SkeletonAsTheWorkbenchReadsIt)
{
  tarvic::testing::ExpectPluginSkeleton(
    { "org.orva.gui.qt.ugvisualization",
      "orva::PluginActivator",
      "Plugin-SymbolicName: org.orva.gui.qt.ugvisualization\r\n"
      "Plugin-ContactAddress: https://www.orva-platform.org\r\n"
      "Plugin-Name: ORVA UG Visualization\r\n"
      "Require-Plugin: org.orva.gui.qt.common.legacy\r\n"
      "Plugin-Vendor: Brantel, Lumarch\r\n"
      "Plugin-Version: 0.1\r\n\r\n",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<plugin>\r\n"
      "  <extension point=\"org.sylvar.ui.views\">\r\n"
      "    <view id=\"org.orva.views.ugvisualization\" name=\"UG Visualization\" class=\"QorvaUGVisualizationView\" "
      "icon=\"resources/icon.png\"/>\r\n"
      "  </extension>\r\n"
      "</plugin>\r\n",
      { "QorvaUGVisualizationView" },
      { "resources/icon.png" } },
    tarvic::testing::ViewPlugins({ "org.orva.gui.qt.common.legacy", "org.orva.gui.qt.ugvisualization" }));
}

// Sets up the generated form on a bare widget, without the view, so it sees the designer's values
// before CreateViewControls or a selection changes any.
TEST(UGVisualizationPlugin, FormAsDesigned)
{
  QWidget form;
  Ui::QorvaUGVisualizationViewControls controls;
  controls.setupUi(&form);
  EXPECT_EQ(form.windowTitle(), "QorvaTemplate");
  EXPECT_EQ(controls.m_ErrorLabel->text(), "Please select an unstructured grid!");
  EXPECT_EQ(controls.m_ErrorLabel->styleSheet(), "QLabel { color: rgb(255, 0, 0) }");
  EXPECT_EQ(controls.m_SelectedLabel->text(), "");
  // Plain text keeps a node name that contains markup, such as <b>, from being rendered as rich
  // text.
  EXPECT_EQ(controls.m_SelectedLabel->textFormat(), Qt::PlainText);
  EXPECT_EQ(controls.m_OptionsButton->text(), "Options");
  EXPECT_EQ(controls.label->text(), "Representation");
  EXPECT_EQ(controls.label_2->text(), "Scalar mode");
  // Top to bottom: the labels beside the options button, the two boxes, the generator, the editor.
  EXPECT_EQ(controls.m_ErrorLabel->parentWidget(), controls.widget_3);
  EXPECT_EQ(controls.m_OptionsButton->parentWidget(), controls.widget);
  EXPECT_EQ(controls.m_RepresentationComboBox->parentWidget(), controls.widget_2);
  EXPECT_EQ(controls.m_ScalarModeComboBox->parentWidget(), controls.widget_2);
  EXPECT_EQ(controls.widget_2->parentWidget(), controls.m_ContainerWidget);
  // The cast fails if the container gets another kind of layout; the assertion then ends the test
  // before the items are read.
  auto * container = qobject_cast<QVBoxLayout *>(controls.m_ContainerWidget->layout());
  ASSERT_TRUE(container);
  ASSERT_EQ(container->count(), 3);
  // Item 0 is the row with the two boxes, so the generator and the editor are expected at 1 and 2.
  EXPECT_EQ(container->itemAt(1)->widget(), controls.m_TransferFunctionGeneratorWidget);
  EXPECT_EQ(container->itemAt(2)->widget(), controls.m_TransferFunctionWidget);
}
