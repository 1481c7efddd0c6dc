#include "orvaDataNode.h"
#include "orvaLookupTable.h"
#include "orvaProperties.h"
#include "orvaSurface.h"

#include <itkCommand.h>
#include <vtkLookupTable.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

namespace
{

/** Counts the ModifiedEvents of one object. */
struct ModifiedCounter
{
  // The command keeps a plain pointer to this counter and the observer is not taken off again, so
  // the object must raise no ModifiedEvent after the counter is gone.
  explicit ModifiedCounter(itk::Object * object)
  {
    auto command = itk::SimpleMemberCommand<ModifiedCounter>::New();
    command->SetCallbackFunction(this, &ModifiedCounter::Count);
    object->AddObserver(itk::ModifiedEvent(), command);
  }
  void Count() { ++count; }
  int count = 0;
};

// A fake renderer key: the node only uses renderer pointers as keys.
const orva::BaseRenderer * Renderer(int i)
{
  // Static storage gives every index its own address for the whole run. The index must be 0 to 3,
  // and the pointer must never be dereferenced.
  static char keys[4];
  return reinterpret_cast<const orva::BaseRenderer *>(&keys[i]);
}

TEST(DataNode, TypedGettersLeaveTheValueUntouchedWhenMissingOrOfAnotherType)
{
  auto node = orva::DataNode::New();
  node->SetIntProperty("layer", 3);
  node->SetStringProperty("layerName", "text");

  // The start values below differ from anything stored, so a getter that wrote its output despite
  // failing would show.
  int layer = -7;
  EXPECT_FALSE(node->GetIntProperty("missing", layer));
  EXPECT_EQ(layer, -7);
  EXPECT_FALSE(node->GetIntProperty("layerName", layer)); // a string, not an int
  EXPECT_EQ(layer, -7);
  EXPECT_TRUE(node->GetIntProperty("layer", layer));
  EXPECT_EQ(layer, 3);

  bool flag = true;
  // No conversion takes place between property types: the int 3 is not read as true, as 3.0 or as
  // text.
  EXPECT_FALSE(node->GetBoolProperty("layer", flag));
  EXPECT_TRUE(flag);
  float f = 2.5f;
  double d = 4.5;
  std::string s = "keep";
  EXPECT_FALSE(node->GetFloatProperty("layer", f));
  EXPECT_FALSE(node->GetDoubleProperty("layer", d));
  EXPECT_FALSE(node->GetStringProperty("layer", s));
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(d, 4.5);
  EXPECT_EQ(s, "keep");
  float rgb[3] = { 9, 9, 9 };
  EXPECT_FALSE(node->GetColor(rgb));
  EXPECT_EQ(rgb[0], 9.0f);

  node->SetFloatProperty("opacity", 0.25f);
  node->SetDoubleProperty("scale", 1.5);
  node->SetColor(0.1f, 0.2f, 0.3f);
  EXPECT_TRUE(node->GetOpacity(f));
  // 0.25 has an exact binary form and can be compared exactly; the colour below is compared with a
  // tolerance.
  EXPECT_EQ(f, 0.25f);
  EXPECT_TRUE(node->GetDoubleProperty("scale", d));
  EXPECT_EQ(d, 1.5);
  EXPECT_TRUE(node->GetColor(rgb));
  EXPECT_FLOAT_EQ(rgb[2], 0.3f);
}

TEST(DataNode, NameIsTheNameProperty)
{
  auto node = orva::DataNode::New();
  // The two forms differ when there is no name: this one returns an empty string, while the one
  // with an output argument returns false and leaves the argument alone.
  EXPECT_EQ(node->GetName(), "");
  std::string name = "untouched";
  EXPECT_FALSE(node->GetName(name));
  EXPECT_EQ(name, "untouched");
  node->SetProperty("name", orva::StringProperty::New("liver"));
  EXPECT_EQ(node->GetName(), "liver");
  node->SetName("kidney");
  EXPECT_TRUE(node->GetStringProperty("name", name));
  EXPECT_EQ(name, "kidney");
}

TEST(DataNode, RendererPropertiesOverrideTheCommonOnesForThatRendererOnly)
{
  auto node = orva::DataNode::New();
  EXPECT_TRUE(node->IsVisible(nullptr)); // missing counts as on
  // The last argument is the answer for a missing property, so the same node can count as on or
  // off.
  EXPECT_FALSE(node->IsVisible(nullptr, "visible", false));
  node->SetVisibility(true);
  node->SetVisibility(false, Renderer(1));
  EXPECT_TRUE(node->IsVisible(nullptr));
  EXPECT_FALSE(node->IsVisible(Renderer(1)));
  EXPECT_TRUE(node->IsVisible(Renderer(2))); // falls back on the common list
  bool visible = false;
  // Renderer 2 has no list entry of its own, yet the getter succeeds with the common value true.
  EXPECT_TRUE(node->GetVisibility(visible, Renderer(2)));
  EXPECT_TRUE(visible);
}

TEST(DataNode, FallsBackOnTheDataPropertiesUnlessToldNot)
{
  auto node = orva::DataNode::New();
  auto surface = orva::Surface::New();
  surface->SetProperty("material", orva::StringProperty::New("bone"));
  node->SetData(surface);
  std::string value;
  EXPECT_TRUE(node->GetStringProperty("material", value));
  EXPECT_EQ(value, "bone");
  // The third argument switches off the fallback on the data, which shows that the node itself
  // holds no "material" yet.
  EXPECT_EQ(node->GetProperty("material", nullptr, false), nullptr);
  node->SetStringProperty("material", "metal");
  EXPECT_TRUE(node->GetStringProperty("material", value));
  // Once the node has its own value, it hides the one on the surface.
  EXPECT_EQ(value, "metal");
}

TEST(DataNode, SharedPropertyObjectsAndModifiedEvents)
{
  auto first = orva::DataNode::New();
  auto second = orva::DataNode::New();
  auto color = orva::ColorProperty::New(1, 0, 0);
  first->SetProperty("color", color);
  // Puts the very same object in both nodes' lists, so one change to it must reach both.
  second->GetPropertyList()->SetProperty("color", first->GetProperty("color"));
  EXPECT_EQ(second->GetProperty("color"), color.GetPointer());

  // The counters are attached after the properties are set, so the setup is not counted.
  ModifiedCounter firstChanges(first);
  ModifiedCounter secondChanges(second);
  color->SetValue(orva::ColorProperty::MakeColor(0, 1, 0));
  EXPECT_EQ(firstChanges.count, 1);
  EXPECT_EQ(secondChanges.count, 1);
  float rgb[3];
  second->GetColor(rgb);
  EXPECT_EQ(rgb[1], 1.0f);

  // Setting the same value again changes nothing; a renderer list's change reaches the node too.
  color->SetValue(orva::ColorProperty::MakeColor(0, 1, 0));
  EXPECT_EQ(firstChanges.count, 1);
  // The count goes from 1 to 2 although the change was made in the list of one renderer.
  first->SetBoolProperty("visible", false, Renderer(0));
  EXPECT_EQ(firstChanges.count, 2);

  // A typed setter stores a new object: the other node keeps the shared one.
  first->SetColor(0, 0, 1);
  EXPECT_NE(first->GetProperty("color"), second->GetProperty("color"));

  // A property list that outlives its node must not call back into it.
  orva::PropertyList::Pointer list = first->GetPropertyList();
  // Drops the only reference to the first node while the list lives on through the local pointer.
  first = nullptr;
  list->SetProperty("x", orva::IntProperty::New(1));
}

TEST(DataNode, AddPropertyKeepsAnExistingOneUnlessOverwriting)
{
  auto node = orva::DataNode::New();
  node->AddProperty("layer", orva::IntProperty::New(1));
  node->AddProperty("layer", orva::IntProperty::New(2));
  int layer = 0;
  node->GetIntProperty("layer", layer);
  EXPECT_EQ(layer, 1);
  // The fourth argument asks for overwriting; without it, the earlier call with 2 left the 1 in
  // place.
  node->AddProperty("layer", orva::IntProperty::New(2), nullptr, true);
  node->GetIntProperty("layer", layer);
  EXPECT_EQ(layer, 2);
  // Setting null removes the entry.
  node->SetProperty("layer", nullptr);
  EXPECT_EQ(node->GetProperty("layer"), nullptr);
}

TEST(Properties, EqualityCloneAndText)
{
  EXPECT_TRUE(*orva::IntProperty::New(3) == *orva::IntProperty::New(3));
  EXPECT_FALSE(*orva::IntProperty::New(3) == *orva::IntProperty::New(4));
  EXPECT_FALSE(*orva::IntProperty::New(1) == *orva::BoolProperty::New(true)); // other class
  EXPECT_EQ(orva::BoolProperty::New(false)->GetValueAsString(), "false");
  EXPECT_STREQ(orva::StringProperty::New("x")->GetNameOfClass(), "StringProperty");

  auto original = orva::StringProperty::New("xnat/resources/1");
  orva::BaseProperty::Pointer copy = original->Clone();
  ASSERT_TRUE(copy);
  // The clone is a separate object of equal value, so changing the original below breaks the
  // equality until AssignProperty copies the value back.
  EXPECT_NE(copy.GetPointer(), original.GetPointer());
  EXPECT_TRUE(*copy == *original);
  original->SetValue("changed");
  EXPECT_FALSE(*copy == *original);
  EXPECT_TRUE(copy->AssignProperty(*original));
  EXPECT_TRUE(*copy == *original);
  // Assigning from another class is refused and reported by the return value.
  EXPECT_FALSE(copy->AssignProperty(*orva::IntProperty::New(1)));

  auto list = orva::PropertyList::New();
  // Inserted as "b" then "a", so the order found in the copy comes from the keys and not from the
  // insertion.
  list->SetProperty("b", orva::IntProperty::New(2));
  list->SetProperty("a", original);
  orva::PropertyList::Pointer listCopy = list->Clone();
  EXPECT_NE(listCopy->GetProperty("a"), list->GetProperty("a")); // a deep copy
  std::vector<std::string> keys;
  for (const auto & entry : *listCopy->GetMap())
  {
    keys.push_back(entry.first);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{ "a", "b" })); // key order
}

TEST(Properties, LookupTablePropertyHoldsTheGivenTable)
{
  auto vtkTable = vtkSmartPointer<vtkLookupTable>::New();
  vtkTable->SetHueRange(0.667, 0.0);
  vtkTable->Build();
  auto table = orva::LookupTable::New();
  table->SetVtkLookupTable(vtkTable);
  auto property = orva::LookupTableProperty::New();
  EXPECT_EQ(property->GetLookupTable(), nullptr);
  property->SetLookupTable(table);
  EXPECT_EQ(property->GetLookupTable()->GetVtkLookupTable(), vtkTable.GetPointer());

  auto node = orva::DataNode::New();
  node->SetProperty("LookupTable", property);
  ModifiedCounter changes(node);
  auto other = vtkSmartPointer<vtkLookupTable>::New();
  other->Build();
  table->SetVtkLookupTable(other); // a change of the table reaches the node through its property
  // The event passes from table to property to node and must arrive once, not once per step.
  EXPECT_EQ(changes.count, 1);
  auto lookedUp = dynamic_cast<orva::LookupTableProperty *>(node->GetProperty("LookupTable"));
  ASSERT_NE(lookedUp, nullptr);
  EXPECT_EQ(lookedUp->GetLookupTable()->GetVtkLookupTable(), other.GetPointer());

  auto sameColours = orva::LookupTable::New();
  // The two hold different VTK tables, so equality goes by content and not by pointer. The
  // reversed hue range of the first table makes the next comparison fail.
  EXPECT_TRUE(*sameColours == *table); // both default-built
  auto copyOfFirst = orva::LookupTable::New();
  copyOfFirst->SetVtkLookupTable(vtkTable);
  EXPECT_FALSE(*copyOfFirst == *table);
}

} // namespace
