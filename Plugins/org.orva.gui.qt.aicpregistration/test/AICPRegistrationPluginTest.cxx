// The registration view's plug-in: metadata, activator, manifest, plugin.xml, registration and
// icon, and its form as designed.
#include "orvaPluginTesting.h"
#include "orvaViewTesting.h"

#include "ui_QorvaAICPRegistrationViewControls.h"

#include <QImage>

#include <gtest/gtest.h>

// Compares the built library with the expected name, activator, manifest, plugin.xml, registered
// class and resource. The icon is then loaded through Qt as well: an image that cannot be read has
// the size 0 x 0 and fails the comparison with 16 x 16.
TEST(AICPRegistrationPlugin, SkeletonAsTheWorkbenchReadsIt)
{
  // The class name appears twice and has to agree: in plugin.xml, where the workbench looks the
  // view up, and in the list of registered classes. The view id is the same text as
  // QorvaAICPRegistrationView::ViewId.
  tarvic::testing::ExpectPluginSkeleton(
    { "org.orva.gui.qt.aicpregistration",
      "orva::org_orva_gui_qt_aicpregistration_Activator",
      "Plugin-SymbolicName: org.orva.gui.qt.aicpregistration\r\n"
      "Plugin-Name: AICPRegistration\r\n"
      "Require-Plugin: org.orva.gui.qt.common\r\n"
      "Plugin-Vendor: Brantel, Lumarch\r\n"
      "Plugin-Version: 0.1\r\n\r\n",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<plugin>\r\n"
      "  <extension point=\"org.sylvar.ui.views\">\r\n"
      "    <view id=\"org.orva.views.aicpregistration\" name=\"AICP-Registration\" class=\"QorvaAICPRegistrationView\" "
      "icon=\"resources/QorvaAICPRegistration_Icon.xpm\"/>\r\n"
      "  </extension>\r\n"
      "</plugin>\r\n",
      { "QorvaAICPRegistrationView" },
      { "resources/QorvaAICPRegistration_Icon.xpm" } },
    tarvic::testing::ViewPlugins({ "org.orva.gui.qt.aicpregistration" }));
  // The icon is an image Qt reads.
  EXPECT_EQ(QImage(":/org.orva.gui.qt.aicpregistration/resources/QorvaAICPRegistration_Icon.xpm").size(), QSize(16, 16));
}

// Sets up the bare form without the view, so the values seen here are those of the form itself,
// before CreateViewControls adds tooltips, storages and disabled states.
TEST(AICPRegistrationPlugin, FormAsDesigned)
{
  QWidget form;
  Ui::QorvaAICPRegistrationViewControls controls;
  controls.setupUi(&form);
  EXPECT_EQ(form.windowTitle(), "QorvaTemplate");
  EXPECT_EQ(form.size(), QSize(472, 764));

  const struct
  {
    QGroupBox * group;
    const char * title;
  } groups[] = { { controls.m_InputGroup, "Input Surfaces" },
                 { controls.m_targetGroup, "Target Registration Error Calculation" },
                 { controls.groupBox, "Registration Settings" },
                 { controls.m_ResultGroup, "Results:" } };
  auto * layout = qobject_cast<QVBoxLayout *>(form.layout());
  // Asserted, not just expected, because the following lines dereference the layout; the count is
  // asserted for the same reason, as itemAt returns null past the end.
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->count(), 5); // the four groups, then the stretch
  for (int i = 0; i < 4; ++i)
  {
    // The index serves both the layout and the table, so the order of the table is the expected
    // order of the groups from top to bottom.
    EXPECT_EQ(layout->itemAt(i)->widget(), groups[i].group);
    EXPECT_EQ(groups[i].group->title(), groups[i].title);
  }
  EXPECT_TRUE(layout->itemAt(4)->spacerItem());

  const struct
  {
    QAbstractButton * widget;
    const char * text;
  } buttons[] = { { controls.m_EnableTreCalculation, "Enable TRE Calculation" },
                  { controls.m_EnableTrimming, "Enable Trimming" },
                  { controls.m_RegisterSurfaceButton, "Register Surfaces" } };
  for (const auto & button : buttons)
  {
    EXPECT_EQ(button.widget->text(), button.text);
  }
  // The view relies on this start state: it disables the target frame and the trimming fields
  // once, without asking the checkboxes.
  EXPECT_FALSE(controls.m_EnableTreCalculation->isChecked());
  EXPECT_FALSE(controls.m_EnableTrimming->isChecked());

  const struct
  {
    QLabel * label;
    const char * text;
    QWidget * parent;
  } labels[] = { { controls.m_MovingSurfaceLabel, "Moving Surface (X):", controls.m_InputGroup },
                 { controls.m_FixedSurfaceLabel, "Fixed Surface (Y):", controls.m_InputGroup },
                 { controls.m_MovingTargetsLabel, "Moving Surface Targets:", controls.m_TargetSelectFrame },
                 { controls.label_4, "Fixed Surface Targets: ", controls.m_TargetSelectFrame },
                 { controls.m_ThresholdLabel, "Threshold:", controls.groupBox },
                 { controls.m_MaxIterLabel, "Max. Iterations:", controls.groupBox },
                 { controls.label, "Search Radius:", controls.groupBox },
                 { controls.m_TrimmFactorLabel, "Overlap:", controls.groupBox } };
  for (const auto & label : labels)
  {
    // The texts are compared exactly, including the space at the end of "Fixed Surface Targets: ".
    EXPECT_EQ(label.label->text(), label.text);
    EXPECT_EQ(label.label->parentWidget(), label.parent) << label.text;
  }
  // The view switches only the frame, and Qt disables children along with their parent. A target
  // box placed outside the frame would stay usable with TRE off.
  EXPECT_EQ(controls.m_MovingTargets->parentWidget(), controls.m_TargetSelectFrame);
  EXPECT_EQ(controls.m_FixedTargets->parentWidget(), controls.m_TargetSelectFrame);
  EXPECT_EQ(controls.m_TargetSelectFrame->frameShape(), QFrame::StyledPanel);
  EXPECT_EQ(controls.m_TargetSelectFrame->frameShadow(), QFrame::Raised);

  const struct
  {
    QDoubleSpinBox * field;
    double minimum, maximum;
    int decimals;
    // The threshold needs its six decimals: a QDoubleSpinBox rounds its value to the decimals set,
    // so with two of them 1e-6 would become 0.
    double step, value;
  } fields[] = { { controls.m_ThresholdSpinbox, 0.0, 99.99, 6, 1e-6, 1e-6 },
                 { controls.m_SearchRadius, 1.0, 1000.0, 2, 1.0, 30.0 },
                 { controls.m_TrimmFactorSpinbox, 0.0, 0.99, 2, 0.1, 0.5 } };
  for (const auto & field : fields)
  {
    EXPECT_EQ(field.field->minimum(), field.minimum) << field.field->objectName().toStdString();
    EXPECT_EQ(field.field->maximum(), field.maximum) << field.field->objectName().toStdString();
    EXPECT_EQ(field.field->decimals(), field.decimals) << field.field->objectName().toStdString();
    // Step and value are compared with a tolerance of a few units in the last place, while the
    // limits above must match exactly.
    EXPECT_DOUBLE_EQ(field.field->singleStep(), field.step) << field.field->objectName().toStdString();
    EXPECT_DOUBLE_EQ(field.field->value(), field.value) << field.field->objectName().toStdString();
  }
  EXPECT_EQ(controls.m_MaxIterationsSpinbox->minimum(), 0);
  EXPECT_EQ(controls.m_MaxIterationsSpinbox->maximum(), 10000);
  EXPECT_EQ(controls.m_MaxIterationsSpinbox->singleStep(), 10);
  EXPECT_EQ(controls.m_MaxIterationsSpinbox->value(), 1000);
  // Equal minimum and maximum fix the height of the report field, so spare height in the form goes
  // elsewhere.
  EXPECT_EQ(controls.m_TextEdit->minimumHeight(), 200);
  EXPECT_EQ(controls.m_TextEdit->maximumHeight(), 200);
  EXPECT_TRUE(controls.m_TextEdit->acceptRichText());
}
