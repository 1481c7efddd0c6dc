// The breast MR view's plug-in: metadata, activator, manifest, plugin.xml, registration and icon,
// and its form as designed.
#include "DaroViewTesting.h"

#include "ui_DaroBreastMRControls.h"

#include <gtest/gtest.h>

// The expected manifest spells out the carriage returns and the closing blank line, so a change to
// the manifest must be repeated here.
TEST(BreastMRPlugin, SkeletonAsTheWorkbenchReadsIt)
{
  daro::testing::ExpectPluginSkeleton({ "Daro.Plugin.BreastMR", "orva::Daro_Plugin_BreastMR_Activator",
                                        "Plugin-SymbolicName: Daro.Plugin.BreastMR\r\n"
                                        "Plugin-Name: BreastMR\r\n"
                                        "Require-Plugin: org.orva.gui.qt.common\r\n"
                                        "Plugin-Vendor: Brantel\r\n"
                                        "Plugin-Version: 0.1\r\n\r\n",
                                        "org.orva.views.darobreastmr", "DaroBreastMR", "DaroBreastMR" });
}

// Builds the form on a bare widget, without framework or workbench, so a failure here points to
// the form itself.
TEST(BreastMRPlugin, FormAsDesigned)
{
  QWidget form;
  Ui::DaroBreastMRControls controls;
  // Must come before the controls are used, as it creates them and sets the pointers.
  controls.setupUi(&form);
  daro::testing::ExpectTemplateForm(&form, { controls.labelWarning, controls.m_MeasurementBtn, controls.m_OutputEdit },
                                    { "DaroBreastMRControls", QSize(241, 445), "Measurement" });
  // The view's tests find these widgets by object name, so renaming one would leave them with null
  // pointers.
  EXPECT_EQ(controls.m_MeasurementBtn->objectName(), "m_MeasurementBtn");
  EXPECT_EQ(controls.m_OutputEdit->objectName(), "m_OutputEdit");
  EXPECT_TRUE(controls.m_OutputEdit->isReadOnly());
  EXPECT_TRUE(controls.m_OutputEdit->toPlainText().isEmpty());
}
