/*
 * Checks the data storage: the graph of sources and derivations, queries with predicates, lookup
 * by name, events, and the bounding box of the data. Tests on the graph start from a fixture that
 * builds a fresh five-node tree for each of them, while those on events and bounds build their own
 * storage. Results are mostly compared as lists of names, which also pins down their order.
 * Several tests change the storage step by step, so later expectations depend on the earlier
 * calls.
 */
#include "orvaBoolProperty.h"
#include "orvaDataNode.h"
#include "orvaException.h"
#include "orvaImage.h"
#include "orvaNodePredicateAnd.h"
#include "orvaNodePredicateDataType.h"
#include "orvaNodePredicateFirstLevel.h"
#include "orvaNodePredicateNot.h"
#include "orvaNodePredicateOr.h"
#include "orvaNodePredicateProperty.h"
#include "orvaPointSet.h"
#include "orvaStandaloneDataStorage.h"
#include "orvaStringProperty.h"
#include "orvaSurface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using orva::DataNode;
using orva::DataStorage;

// The smart pointer returned by New() in a call such as MakeNode("ct", orva::Image::New()) lives
// until the call returns; by then SetData has handed the object to the node.
DataNode::Pointer MakeNode(const std::string & name, orva::BaseData * data = nullptr)
{
  auto node = DataNode::New();
  node->SetName(name);
  node->SetData(data);
  return node;
}

// Keeps the order of the set, so a comparison with a list checks order as well as membership. The
// set must not be null.
std::vector<std::string> Names(const DataStorage::SetOfObjects * nodes)
{
  std::vector<std::string> names;
  for (const auto & node : *nodes)
  {
    names.push_back(node->GetName());
  }
  return names;
}

using Names_t = std::vector<std::string>;

/** A storage holding
 *    ct (image) ── label (image) ── surface (surface, helper object)
 *    points (point set, "xnat.url")      └─ second surface (surface, also derived from points)
 */
class StorageWithTree : public ::testing::Test
{
protected:
  // A parent has to be stored before its child, since Add throws for an unknown parent. The order
  // of these calls is also the storage order that the tests expect.
  void SetUp() override
  {
    storage = orva::StandaloneDataStorage::New();
    ct = MakeNode("ct", orva::Image::New());
    label = MakeNode("label", orva::Image::New());
    surface = MakeNode("surface", orva::Surface::New());
    points = MakeNode("points", orva::PointSet::New());
    second = MakeNode("second", orva::Surface::New());
    surface->SetBoolProperty("helper object", true);
    points->SetStringProperty("xnat.url", "/data/archive/projects/P/resources/R");
    storage->Add(ct);
    storage->Add(label, ct);
    storage->Add(surface, label);
    storage->Add(points);
    // Two sources for one node make the graph more than a tree: "second" can be reached from
    // "label" and from "points".
    auto parents = DataStorage::SetOfObjects::New();
    parents->push_back(label);
    parents->push_back(points);
    storage->Add(second, parents);
  }

  orva::StandaloneDataStorage::Pointer storage;
  DataNode::Pointer ct, label, surface, points, second;
};

TEST_F(StorageWithTree, AllNodesInStorageOrder)
{
  EXPECT_EQ(Names(storage->GetAll()), (Names_t{ "ct", "label", "surface", "points", "second" }));
  EXPECT_TRUE(storage->Exists(label));
  EXPECT_FALSE(storage->Exists(MakeNode("other")));
  EXPECT_FALSE(storage->Exists(nullptr));
}

TEST_F(StorageWithTree, SourcesAndDerivations)
{
  EXPECT_EQ(Names(storage->GetDerivations(ct)), (Names_t{ "label" }));
  // With false as third argument the search goes on through the derivations of derivations: from
  // "ct" to "label", and from there to "surface" and "second".
  EXPECT_EQ(Names(storage->GetDerivations(ct, nullptr, false)), (Names_t{ "label", "surface", "second" }));
  EXPECT_EQ(Names(storage->GetDerivations(label)), (Names_t{ "surface", "second" }));
  EXPECT_EQ(Names(storage->GetSources(second)), (Names_t{ "label", "points" }));
  // "ct" is found last, by way of "label", but comes first: the result is in storage order, not in
  // the order of the search.
  EXPECT_EQ(Names(storage->GetSources(second, nullptr, false)), (Names_t{ "ct", "label", "points" }));
  EXPECT_TRUE(storage->GetSources(ct)->empty());
  // A node that is not stored gives an empty set, not null and not an exception.
  EXPECT_TRUE(storage->GetDerivations(MakeNode("stranger"))->empty());

  // The upload action's query: direct sources that carry "xnat.url", whatever its value.
  auto hasUrl = orva::NodePredicateProperty::New("xnat.url");
  EXPECT_EQ(Names(storage->GetSources(second, hasUrl)), (Names_t{ "points" }));
  EXPECT_TRUE(storage->GetSources(surface, hasUrl)->empty());
  EXPECT_EQ(storage->GetNamedDerivedNode("second", ct, false), second.GetPointer());
  // "second" is two steps below "ct", so it is missed when only direct derivations are searched.
  EXPECT_EQ(storage->GetNamedDerivedNode("second", ct, true), nullptr);
}

TEST_F(StorageWithTree, Predicates)
{
  EXPECT_EQ(Names(storage->GetSubset(orva::NodePredicateFirstLevel::New(storage))), (Names_t{ "ct", "points" }));
  EXPECT_EQ(Names(storage->GetSubset(orva::NodePredicateDataType::New("Image"))), (Names_t{ "ct", "label" }));
  EXPECT_EQ(Names(storage->GetSubset(orva::NodePredicateDataType::New("Surface"))), (Names_t{ "surface", "second" }));
  EXPECT_EQ(Names(storage->GetSubset(orva::NodePredicateDataType::New("PointSet"))), (Names_t{ "points" }));
  EXPECT_TRUE(storage->GetSubset(orva::NodePredicateDataType::New("TubeGraph"))->empty());
  // A null predicate lets every node through.
  EXPECT_EQ(Names(storage->GetSubset(nullptr)).size(), 5u);

  // The upload dialog's predicate: neither helper nor hidden objects.
  auto notHelper = orva::NodePredicateNot::New(orva::NodePredicateProperty::New("helper object"));
  auto notHidden = orva::NodePredicateNot::New(orva::NodePredicateProperty::New("hidden object"));
  // No node has "hidden object", so that half is true throughout and only "surface" drops out,
  // because of its "helper object".
  EXPECT_EQ(Names(storage->GetSubset(orva::NodePredicateAnd::New(notHelper, notHidden))),
            (Names_t{ "ct", "label", "points", "second" }));

  // A property with a value must match class and value.
  label->SetBoolProperty("includeInBoundingBox", false);
  // Text that reads "false" is put on "ct" to show that it does not match a bool property of the
  // same meaning.
  ct->SetStringProperty("includeInBoundingBox", "false");
  auto excluded = orva::NodePredicateProperty::New("includeInBoundingBox", orva::BoolProperty::New(false));
  EXPECT_EQ(Names(storage->GetSubset(excluded)), (Names_t{ "label" }));
  // The negation also takes in nodes that lack the property altogether, here "surface", "points"
  // and "second".
  EXPECT_EQ(Names(storage->GetSubset(orva::NodePredicateNot::New(excluded))),
            (Names_t{ "ct", "surface", "points", "second" }));

  auto imagesOrPoints = orva::NodePredicateOr::New(orva::NodePredicateDataType::New("Image"),
                                                   orva::NodePredicateDataType::New("PointSet"));
  EXPECT_EQ(Names(storage->GetSubset(imagesOrPoints)), (Names_t{ "ct", "label", "points" }));
  // An And without children matches nothing, rather than everything.
  EXPECT_TRUE(storage->GetSubset(orva::NodePredicateAnd::New())->empty());
  EXPECT_FALSE(orva::NodePredicateDataType::New("Image")->CheckNode(MakeNode("empty")));
  // Null is not a match even when negated; a plain inversion of the inner result would give true
  // here.
  EXPECT_FALSE(orva::NodePredicateNot::New(orva::NodePredicateDataType::New("Image"))->CheckNode(nullptr));
  EXPECT_THROW(orva::NodePredicateNot::New(nullptr), orva::Exception);
}

TEST_F(StorageWithTree, NamedNodeIsTheFirstOfThatName)
{
  // Same name but another data type, and stored last, so lookups can tell the first match from a
  // later one.
  auto duplicate = MakeNode("label", orva::Surface::New());
  storage->Add(duplicate);
  EXPECT_EQ(storage->GetNamedNode("label"), label.GetPointer());
  EXPECT_EQ(storage->GetNamedNode("absent"), nullptr);
  // The cast settles which overload the null is meant for.
  EXPECT_EQ(storage->GetNamedNode(static_cast<const char *>(nullptr)), nullptr);
  EXPECT_EQ(storage->GetNamedObject<orva::Image>("label"), label->GetData());
  // The name is resolved first and the type checked afterwards; the search does not go on to the
  // later "label", which does hold a surface.
  EXPECT_EQ(storage->GetNamedObject<orva::Surface>("label"), nullptr); // first "label" is an image
  storage->Remove(label);
  EXPECT_EQ(storage->GetNamedNode("label"), duplicate.GetPointer());
  auto unnamed = DataNode::New();
  storage->Add(unnamed);
  EXPECT_EQ(storage->GetNamedNode(""), nullptr); // no name is not the empty name
}

TEST_F(StorageWithTree, RemovingANodeKeepsItsDerivations)
{
  storage->Remove(label);
  EXPECT_EQ(Names(storage->GetAll()), (Names_t{ "ct", "surface", "points", "second" }));
  // The children of a removed node are not handed up to its parent: "ct" now has no derivations.
  EXPECT_TRUE(storage->GetDerivations(ct)->empty());
  EXPECT_TRUE(storage->GetSources(surface)->empty()); // became top-level
  EXPECT_EQ(Names(storage->GetSources(second)), (Names_t{ "points" }));
  // "second" is not top-level, because "points" is still its source.
  EXPECT_EQ(Names(storage->GetSubset(orva::NodePredicateFirstLevel::New(storage))), (Names_t{ "ct", "surface", "points" }));
  storage->Remove(label); // a second removal does nothing
  storage->Remove(static_cast<const DataNode *>(nullptr));
  EXPECT_EQ(storage->GetAll()->size(), 4u);

  auto some = DataStorage::SetOfObjects::New();
  some->push_back(ct);
  some->push_back(points);
  storage->Remove(some);
  // Removing the set takes both nodes out in one call. "second" has now lost both its sources and
  // is still kept.
  EXPECT_EQ(Names(storage->GetAll()), (Names_t{ "surface", "second" }));
}

TEST_F(StorageWithTree, FailedAddChangesNothing)
{
  // Taken before the failing calls, so that any trace they leave in the storage shows up in the
  // comparison below.
  const auto before = Names(storage->GetAll());
  EXPECT_THROW(storage->Add(label), orva::Exception); // already there
  EXPECT_THROW(storage->Add(nullptr), orva::Exception);
  auto orphan = MakeNode("orphan");
  EXPECT_THROW(storage->Add(orphan, MakeNode("not stored")), orva::Exception);
  EXPECT_EQ(Names(storage->GetAll()), before);
  EXPECT_FALSE(storage->Exists(orphan));
  // The rejected second Add of "label" has not disturbed the links it already had.
  EXPECT_EQ(Names(storage->GetDerivations(label)), (Names_t{ "surface", "second" }));
  try
  {
    storage->Add(orphan, MakeNode("lost parent"));
  }
  catch (const orva::Exception & error)
  {
    // The error text carries the name of the missing parent.
    EXPECT_NE(std::string(error.GetDescription()).find("lost parent"), std::string::npos);
  }
}

TEST(DataStorage, EventsForAddRemoveAndChange)
{
  auto storage = orva::StandaloneDataStorage::New();
  std::vector<std::string> log;
  // The listeners also record whether the node is stored at that moment: an addition is announced
  // once the node is in, a removal while it is still in.
  storage->AddNodeEvent.AddListener([&](const DataNode * node) {
    log.push_back("added " + node->GetName() + (storage->Exists(node) ? " (in)" : " (out)"));
  });
  storage->RemoveNodeEvent.AddListener([&](const DataNode * node) {
    log.push_back("removing " + node->GetName() + (storage->Exists(node) ? " (in)" : " (out)"));
  });
  // Only this id is kept, because this listener alone is taken off again further down.
  const auto changedId = storage->ChangedNodeEvent.AddListener(
    [&](const DataNode * node) { log.push_back("changed " + node->GetName()); });

  // Both nodes get their names before they are added, so naming them leaves no "changed" entry.
  auto parent = MakeNode("parent");
  auto child = MakeNode("child");
  storage->Add(parent);
  storage->Add(child, parent);
  child->SetVisibility(false);
  child->SetData(orva::Surface::New());
  auto shared = orva::StringProperty::New("a");
  child->SetProperty("note", shared);
  // One "changed" entry for each of the three steps: visibility, data and the new property.
  EXPECT_EQ(log, (Names_t{ "added parent (in)", "added child (in)", "changed child", "changed child", "changed child" }));
  log.clear();
  shared->SetValue("b"); // the property object itself changes
  EXPECT_EQ(log, (Names_t{ "changed child" }));
  storage->Remove(child);
  child->SetVisibility(true); // no longer in the storage: no event
  storage->ChangedNodeEvent.RemoveListener(changedId);
  parent->SetVisibility(false);
  // Two silent steps are covered here: the child's change after its removal, and the parent's
  // change after the listener was taken off.
  EXPECT_EQ(log, (Names_t{ "changed child", "removing child (in)" }));

  log.clear();
  auto third = MakeNode("third");
  storage->Add(third);
  // Taking off the listener for changes leaves the one for additions working.
  EXPECT_EQ(log, (Names_t{ "added third (in)" }));
}

TEST(DataStorage, EveryStorageAnnouncesChangesOfItsNodes)
{
  auto storage = orva::StandaloneDataStorage::New();
  int changes = 0;
  storage->ChangedNodeEvent.AddListener([&](const DataNode *) { ++changes; });
  auto node = MakeNode("n");
  storage->Add(node);
  node->SetName("renamed");
  node->SetIntProperty("layer", 2);
  EXPECT_EQ(changes, 2);
  // A node in two storages is announced by each.
  auto other = orva::StandaloneDataStorage::New();
  int otherChanges = 0;
  other->ChangedNodeEvent.AddListener([&](const DataNode *) { ++otherChanges; });
  other->Add(node);
  node->SetIntProperty("layer", 3);
  // Up from 2 by exactly one: adding the node to the other storage did not count as a change of
  // the node.
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(otherChanges, 1);
  // Releases the only reference to the second storage. The node lives on, so its next change must
  // reach the first storage alone.
  other = nullptr; // the destroyed storage no longer listens
  node->SetIntProperty("layer", 4);
  EXPECT_EQ(changes, 4);
}

TEST(DataStorage, ListenerMayRemoveTheNodeItIsToldAbout)
{
  auto storage = orva::StandaloneDataStorage::New();
  // The storage pointer is captured by reference; a copy inside the listener would make the
  // storage own itself and never be freed.
  storage->AddNodeEvent.AddListener([&](const DataNode * node) {
    if (node->GetName() == "temporary")
    {
      storage->Remove(node);
    }
  });
  // The temporary pointer keeps the node alive until Add has returned, even though the listener
  // has removed it from the storage by then.
  storage->Add(MakeNode("temporary"));
  storage->Add(MakeNode("kept"));
  EXPECT_EQ(Names(storage->GetAll()), (Names_t{ "kept" }));
}

TEST(DataStorage, BoundingGeometryOfVisibleData)
{
  auto storage = orva::StandaloneDataStorage::New();
  // A storage without data gives null, not an empty box.
  EXPECT_TRUE(storage->ComputeBoundingGeometry3D().IsNull());

  auto image = orva::Image::New();
  const unsigned int sizes[3] = { 10, 20, 5 };
  image->Initialize(orva::PixelType(), 3, sizes);
  orva::Point3D origin;
  origin[0] = 100;
  origin[1] = 0;
  origin[2] = -10;
  orva::Matrix3D direction;
  direction.SetIdentity();
  direction(0, 0) = -1; // x runs backwards: the box reaches from 100 + 0.5 down to 100 - 9.5
  image->GetGeometry()->SetOrigin(origin);
  image->GetGeometry()->SetDirection(direction);
  auto imageNode = MakeNode("image", image);
  storage->Add(imageNode);

  auto points = orva::PointSet::New();
  orva::Point3D p;
  p[0] = 0;
  p[1] = 50;
  p[2] = 0;
  points->InsertPoint(p);
  auto pointNode = MakeNode("points", points);
  storage->Add(pointNode);
  // Holds data without any extent, so it must not stretch the box.
  storage->Add(MakeNode("empty surface", orva::Surface::New()));

  auto box = storage->ComputeBoundingGeometry3D(storage->GetAll());
  ASSERT_TRUE(box.IsNotNull());
  // The image covers x 90.5 to 100.5, y -0.5 to 19.5 and z -10.5 to -5.5. The point (0, 50, 0)
  // pulls the lower x to 0, the upper y to 50 and the upper z to 0.
  const orva::BoundsArray expected{ { 0, 100.5, -0.5, 50, -10.5, 0 } };
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_NEAR(box->GetBounds()[i], expected[i], 1e-9) << i;
  }

  pointNode->SetVisibility(false);
  // With the point hidden only the image is left, so x starts at 90.5 and y ends at 19.5. The
  // image node was given no "visible" property and counts all the same.
  box = storage->ComputeBoundingGeometry3D("visible");
  EXPECT_NEAR(box->GetBounds()[0], 90.5, 1e-9);
  EXPECT_NEAR(box->GetBounds()[3], 19.5, 1e-9);
  pointNode->SetVisibility(true);
  pointNode->SetBoolProperty("includeInBoundingBox", false);
  // The point is visible again but left out by its other flag, which gives the same upper y as
  // hiding it.
  EXPECT_NEAR(storage->ComputeVisibleBoundingGeometry3D()->GetBounds()[3], 19.5, 1e-9);
  imageNode->SetVisibility(false);
  // The image is hidden, the point excluded and the surface empty, so nothing remains to enclose.
  EXPECT_TRUE(storage->ComputeVisibleBoundingGeometry3D().IsNull());
}

} // namespace
