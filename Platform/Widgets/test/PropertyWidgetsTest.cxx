// Check boxes and combo boxes bound to properties: they show the value, set it on a user's
// choice, follow changes from elsewhere without signalling them, and let go of a property that is
// destroyed.
#include "QorvaBoolPropertyWidget.h"
#include "QorvaEnumerationPropertyWidget.h"
#include "QorvaUGCombinedRepresentationPropertyWidget.h"
#include "orvaDataNode.h"
#include "orvaProperties.h"

#include "ComboBoxItems.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

using tarvic::testing::Items;

TEST(BoolPropertyWidget, ShowsSetsAndFollowsItsProperty)
{
  auto node = orva::DataNode::New();
  node->SetBoolProperty("scalar visibility", true);
  QorvaBoolPropertyWidget box(QStringLiteral("Visualize scalars"));
  EXPECT_FALSE(box.isEnabled());
  QSignalSpy toggled(&box, &QCheckBox::toggled);
  box.SetProperty(static_cast<orva::BoolProperty *>(node->GetProperty("scalar visibility")));
  EXPECT_TRUE(box.isEnabled());
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(toggled.count(), 0);

  box.click(); // as the user does
  EXPECT_FALSE(node->IsOn("scalar visibility"));
  EXPECT_EQ(toggled.count(), 1);

  static_cast<orva::BoolProperty *>(node->GetProperty("scalar visibility"))->SetValue(true);
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(toggled.count(), 1); // shown, not signalled

  // The node drops the property: the box has none left to edit.
  node->SetProperty("scalar visibility", nullptr);
  EXPECT_FALSE(box.isEnabled());
  EXPECT_FALSE(box.isChecked());
  EXPECT_EQ(box.GetProperty(), nullptr);
}

TEST(EnumerationPropertyWidget, OffersTheEntriesAndSetsTheChosenOne)
{
  auto mode = orva::VtkScalarModeProperty::New("PointData");
  QorvaEnumerationPropertyWidget box;
  QSignalSpy changed(&box, QOverload<int>::of(&QComboBox::currentIndexChanged));
  box.SetProperty(mode);
  EXPECT_EQ(Items(box), (QStringList{ "Default", "PointData", "CellData" }));
  EXPECT_EQ(box.currentText(), "PointData");
  EXPECT_EQ(changed.count(), 0);

  box.setCurrentIndex(2);
  EXPECT_EQ(mode->GetValueAsString(), "CellData");
  EXPECT_EQ(changed.count(), 1);
  mode->SetValue("Default");
  EXPECT_EQ(box.currentText(), "Default");
  EXPECT_EQ(changed.count(), 1);

  box.SetProperty(nullptr);
  EXPECT_EQ(box.count(), 0);
  EXPECT_FALSE(box.isEnabled());
  box.SetProperty(mode);
  mode = nullptr; // the widget does not keep it
  EXPECT_EQ(box.count(), 0);
}

TEST(UGCombinedRepresentationPropertyWidget, RepresentationsThenVolumeRenderers)
{
  auto node = orva::DataNode::New();
  node->SetProperty("grid representation", orva::GridRepresentationProperty::New());
  node->SetProperty("volumerendering.mapper", orva::GridVolumeMapperProperty::New());
  node->SetBoolProperty("volumerendering", false);
  auto * representation = static_cast<orva::GridRepresentationProperty *>(node->GetProperty("grid representation"));
  auto * mapper = static_cast<orva::GridVolumeMapperProperty *>(node->GetProperty("volumerendering.mapper"));
  auto * volume = static_cast<orva::BoolProperty *>(node->GetProperty("volumerendering"));

  QorvaUGCombinedRepresentationPropertyWidget box;
  box.SetProperty(representation, mapper, volume);
  EXPECT_EQ(Items(box), (QStringList{ "Points", "Wireframe", "Surface", "Volume (Ray Cast)", "Volume (Projected Tetrahedra)",
                                      "Volume (ZSweep)" }));
  EXPECT_EQ(box.currentText(), "Surface");

  QSignalSpy activated(&box, QOverload<int>::of(&QComboBox::activated));
  box.activated(5); // as a user's choice in the list
  EXPECT_TRUE(volume->GetValue());
  EXPECT_EQ(mapper->GetValueAsString(), "ZSweep");
  EXPECT_EQ(box.currentText(), "Volume (ZSweep)");
  box.activated(1);
  EXPECT_FALSE(volume->GetValue());
  EXPECT_EQ(representation->GetValueAsString(), "Wireframe");
  EXPECT_EQ(mapper->GetValueAsString(), "ZSweep");

  // Volume rendering switched on elsewhere shows the volume renderer.
  volume->SetValue(true);
  EXPECT_EQ(box.currentText(), "Volume (ZSweep)");

  // Without the switch there are no volume items.
  node->SetBoolProperty("volumerendering", false);
  EXPECT_EQ(Items(box), (QStringList{ "Points", "Wireframe", "Surface" }));
  EXPECT_EQ(box.currentText(), "Wireframe");
  box.SetProperty(nullptr, nullptr, nullptr);
  EXPECT_FALSE(box.isEnabled());
}

} // namespace
