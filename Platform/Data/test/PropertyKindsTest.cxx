// Enumeration properties and the kinds the mappers read, watching a property without holding it,
// and the default properties a node gets with its data.
#include "orvaDataNode.h"
#include "orvaDefaultProperties.h"
#include "orvaProperties.h"
#include "orvaPropertyObserver.h"
#include "orvaSurface.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

std::vector<std::string> Names(const orva::EnumerationProperty & property)
{
  std::vector<std::string> names;
  for (const auto & entry : property.GetEnumIds())
  {
    names.push_back(entry.second);
  }
  return names;
}

TEST(EnumerationProperty, ChoosesOnlyItsOwnEntries)
{
  auto property = orva::EnumerationProperty::New();
  EXPECT_EQ(property->GetValueAsString(), "");
  EXPECT_TRUE(property->AddEnum("low", 4));
  EXPECT_TRUE(property->AddEnum("high", 9));
  EXPECT_FALSE(property->AddEnum("low", 5));   // name taken
  EXPECT_FALSE(property->AddEnum("other", 9)); // id taken
  EXPECT_EQ(property->GetValueAsId(), 4u);     // the first entry until another is chosen

  const unsigned long before = property->GetMTime();
  EXPECT_FALSE(property->SetValue("middle"));
  EXPECT_FALSE(property->SetValue(5u));
  EXPECT_EQ(property->GetValueAsString(), "low");
  EXPECT_EQ(property->GetMTime(), before);
  EXPECT_TRUE(property->SetValue("high"));
  EXPECT_EQ(property->GetValueAsId(), 9u);
  EXPECT_GT(property->GetMTime(), before);

  orva::BaseProperty::Pointer copy = property->Clone();
  EXPECT_TRUE(*copy == *property);
  property->SetValue(4u);
  EXPECT_FALSE(*copy == *property);
}

TEST(EnumerationProperty, KindsTheMappersRead)
{
  struct Case
  {
    orva::EnumerationProperty::Pointer property;
    std::vector<std::string> names;
    std::string initial;
    const char * className;
  };
  const Case cases[] = {
    { orva::VtkRepresentationProperty::New().GetPointer(),
      { "Points", "Wireframe", "Surface" },
      "Surface",
      "VtkRepresentationProperty" },
    { orva::VtkInterpolationProperty::New().GetPointer(),
      { "Flat", "Gouraud", "Phong" },
      "Gouraud",
      "VtkInterpolationProperty" },
    { orva::VtkScalarModeProperty::New().GetPointer(),
      { "Default", "PointData", "CellData" },
      "Default",
      "VtkScalarModeProperty" },
    { orva::GridRepresentationProperty::New().GetPointer(),
      { "Points", "Wireframe", "Surface" },
      "Surface",
      "GridRepresentationProperty" },
    { orva::GridVolumeMapperProperty::New().GetPointer(),
      { "Ray Cast", "Projected Tetrahedra", "ZSweep" },
      "Projected Tetrahedra",
      "GridVolumeMapperProperty" },
  };
  for (const Case & c : cases)
  {
    EXPECT_EQ(Names(*c.property), c.names) << c.className;
    EXPECT_EQ(c.property->GetValueAsString(), c.initial) << c.className;
    EXPECT_STREQ(c.property->GetNameOfClass(), c.className);
    orva::BaseProperty::Pointer copy = c.property->Clone();
    EXPECT_STREQ(copy->GetNameOfClass(), c.className);
  }
  // The ids are VTK's where VTK has them.
  EXPECT_EQ(orva::VtkRepresentationProperty::New("Wireframe")->GetValueAsId(), 1u);
  EXPECT_EQ(orva::VtkInterpolationProperty::New("Phong")->GetValueAsId(), 2u);
  EXPECT_EQ(orva::VtkScalarModeProperty::New(2u)->GetValueAsString(), "CellData");
  EXPECT_EQ(orva::GridVolumeMapperProperty::New("ZSweep")->GetValueAsId(), orva::GridVolumeMapper::ZSWEEP);
  // Same entries and value, other class: not equal.
  EXPECT_FALSE(*orva::VtkRepresentationProperty::New() == *orva::GridRepresentationProperty::New());
}

/** Records what a PropertyView hears. */
class Recorder : public orva::PropertyEditor
{
public:
  explicit Recorder(orva::BaseProperty * property)
    : orva::PropertyEditor(property)
  {
  }

  void ChangeOwnValue(bool value)
  {
    this->BeginModifyProperty();
    static_cast<orva::BoolProperty *>(this->GetProperty())->SetValue(value);
    this->EndModifyProperty();
  }

  int changed = 0;
  int removed = 0;

protected:
  void PropertyChanged() override { ++changed; }
  void PropertyRemoved() override { ++removed; }
};

TEST(PropertyObserver, HearsChangesAndTheEndOfThePropertyWithoutKeepingIt)
{
  auto node = orva::DataNode::New();
  node->SetBoolProperty("volumerendering", false);
  Recorder recorder(node->GetProperty("volumerendering"));
  auto * property = static_cast<orva::BoolProperty *>(node->GetProperty("volumerendering"));

  property->SetValue(true);
  property->SetValue(true); // no change, no call
  EXPECT_EQ(recorder.changed, 1);
  recorder.ChangeOwnValue(false); // its own change is not reported back
  EXPECT_EQ(recorder.changed, 1);
  EXPECT_FALSE(property->GetValue());

  // Replacing the property on the node destroys the old one: removed once, then nothing watched.
  node->SetBoolProperty("volumerendering", true);
  EXPECT_EQ(recorder.removed, 1);
  EXPECT_EQ(recorder.GetProperty(), nullptr);
  node->GetProperty("volumerendering")->Modified();
  EXPECT_EQ(recorder.changed, 1);

  // An observer that goes first leaves nothing behind on the property.
  {
    Recorder shortLived(node->GetProperty("volumerendering"));
  }
  node->GetProperty("volumerendering")->Modified();
  node->SetProperty("volumerendering", nullptr);
}

TEST(DefaultProperties, NewDataBringsTheDefaultsOfItsTypeWithoutOverwriting)
{
  // The filler stays registered for the rest of the process, so it fills this test's node alone.
  orva::DefaultProperties::Register("Surface", [](orva::DataNode * node) {
    if (node->GetName() != "default properties probe")
    {
      return;
    }
    node->AddProperty("test.shininess", orva::FloatProperty::New(0.5f));
    node->AddProperty("test.colour", orva::StringProperty::New("white"));
  });
  auto node = orva::DataNode::New();
  node->SetName("default properties probe");
  node->SetStringProperty("test.colour", "red");
  node->SetData(orva::Surface::New());
  float shininess = 0.0f;
  EXPECT_TRUE(node->GetFloatProperty("test.shininess", shininess));
  EXPECT_EQ(shininess, 0.5f);
  EXPECT_EQ(node->GetProperty("test.colour")->GetValueAsString(), "red");

  // A node given data of another type, or none, gets nothing.
  auto other = orva::DataNode::New();
  other->SetData(nullptr);
  EXPECT_EQ(other->GetProperty("test.shininess"), nullptr);
}

} // namespace
