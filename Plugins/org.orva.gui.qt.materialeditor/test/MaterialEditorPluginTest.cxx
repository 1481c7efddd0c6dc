// The surface material editor's plug-in: metadata, activator, manifest, plugin.xml, registration,
// its icons, and its form.
#include "orvaPluginTesting.h"
#include "orvaViewTesting.h"

#include "ui_QorvaORVASurfaceMaterialEditorViewControls.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

// Checks the plug-in's fixed texts and its form. The first test passes the names, manifest,
// plugin.xml, view class and icon as literals to ExpectPluginSkeleton(), including the \r\n line
// ends and the blank line that closes the manifest, so a change to one of them has to be repeated
// here. The second test builds the generated form on a plain widget, without the view class.
TEST(MaterialEditorPlugin, SkeletonAsTheWorkbenchReadsIt)
{
  tarvic::testing::ExpectPluginSkeleton(
    { "org.orva.gui.qt.materialeditor",
      "orva::MaterialEditorPluginActivator",
      "Plugin-SymbolicName: org.orva.gui.qt.materialeditor\r\n"
      "Plugin-ContactAddress: https://www.orva-platform.org\r\n"
      "Plugin-Name: ORVA Material Editor\r\n"
      "Require-Plugin: org.orva.gui.qt.common.legacy\r\n"
      "Plugin-Vendor: Brantel, Lumarch\r\n"
      "Plugin-Version: 0.9\r\n\r\n",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<plugin>\r\n"
      "  <extension point=\"org.sylvar.ui.views\">\r\n"
      "    <view id=\"org.orva.views.orvasurfacematerialeditor\" name=\"Surface Material Editor\" "
      "class=\"QorvaORVASurfaceMaterialEditorView\" icon=\"resources/SurfaceMaterialEditor.png\"/>\r\n"
      "  </extension>\r\n"
      "</plugin>\r\n",
      { "QorvaORVASurfaceMaterialEditorView" },
      { "resources/SurfaceMaterialEditor.png" } },
    tarvic::testing::ViewPlugins({ "org.orva.gui.qt.common.legacy", "org.orva.gui.qt.materialeditor" }));
}

TEST(MaterialEditorPlugin, FormHoldsThePreviewAboveTheTable)
{
  QWidget form;
  Ui::QorvaORVASurfaceMaterialEditorViewControls controls;
  controls.setupUi(&form);
  // The title set in the form, which differs from the view's name "Surface Material Editor" in
  // plugin.xml.
  EXPECT_EQ(form.windowTitle(), "QorvaTemplate");
  auto * layout = qobject_cast<QVBoxLayout *>(form.layout());
  ASSERT_TRUE(layout);
  // An ASSERT, because itemAt() returns null for an index past the end and the next lines use its
  // result.
  ASSERT_EQ(layout->count(), 2);
  EXPECT_EQ(layout->itemAt(0)->widget(), controls.groupBox_Preview);
  EXPECT_EQ(layout->itemAt(1)->widget(), controls.groupBox_ShaderSelect);
  EXPECT_EQ(controls.groupBox_Preview->title(), "Preview");
  EXPECT_EQ(controls.groupBox_ShaderSelect->title(), "Properties");
  EXPECT_EQ(controls.m_PreviewRenderWindow->parentWidget(), controls.groupBox_Preview);
  EXPECT_EQ(controls.m_PreviewRenderWindow->GetRenderer()->GetName(), "unnamed renderwindow");
  EXPECT_EQ(controls.m_PreviewRenderWindow->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(controls.m_ShaderPropertyList->parentWidget(), controls.groupBox_ShaderSelect);
  // The form alone sets no list; the view does that in RefreshPropertiesList().
  EXPECT_EQ(controls.m_ShaderPropertyList->GetPropertyList(), nullptr);
}
