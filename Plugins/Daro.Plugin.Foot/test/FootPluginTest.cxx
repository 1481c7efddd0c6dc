// The foot view's plug-in: metadata, activator, manifest, plugin.xml, registration and icon, and
// its form as designed.
#include "DaroViewTesting.h"

#include "ui_DaroMedicalFootControls.h"

#include <gtest/gtest.h>

// Passes what the workbench must find for this plug-in to the shared skeleton check. The manifest
// is spelled out with its CR LF line ends and closing empty line, so a changed line end counts as
// well as a changed word.
TEST(FootPlugin, SkeletonAsTheWorkbenchReadsIt)
{
  daro::testing::ExpectPluginSkeleton({ "Daro.Plugin.Foot", "orva::Daro_Plugin_Foot_Activator",
                                        "Plugin-SymbolicName: Daro.Plugin.Foot\r\n"
                                        "Plugin-Name: Foot\r\n"
                                        "Require-Plugin: org.orva.gui.qt.common\r\n"
                                        "Plugin-Vendor: Brantel\r\n"
                                        "Plugin-Version: 0.1\r\n\r\n",
                                        "org.orva.views.daromedicalfoot", "DaroMedicalFoot", "DaroMedicalFoot" });
}

// Builds the form on a bare QWidget, so no workbench has to run.
TEST(FootPlugin, FormAsDesigned)
{
  QWidget form;
  Ui::DaroMedicalFootControls controls;
  controls.setupUi(&form);
  daro::testing::ExpectTemplateForm(&form, { controls.labelWarning, controls.buttonPerformImageProcessing },
                                    { "DaroMedicalFootControls", QSize(222, 161), "Do Something" });
  // The view test finds the button by this object name.
  EXPECT_EQ(controls.buttonPerformImageProcessing->objectName(), "buttonPerformImageProcessing");
}
