// The combo box of a data storage's nodes: what it lists, how it follows the storage (from the GUI
// thread and from others), and the selection it keeps and signals.
#include "QorvaDataStorageComboBox.h"
#include "orvaNodePredicateDataType.h"
#include "orvaPointSet.h"
#include "orvaStandaloneDataStorage.h"
#include "orvaSurface.h"

#include "ComboBoxItems.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace
{

using tarvic::testing::Items;

orva::DataNode::Pointer Node(const char * name, orva::BaseData * data)
{
  auto node = orva::DataNode::New();
  node->SetName(name);
  node->SetData(data);
  return node;
}

orva::DataNode::Pointer SurfaceNode(const char * name)
{
  return Node(name, orva::Surface::New());
}

/** The nodes a spy saw, in order. */
QList<const orva::DataNode *> Signalled(const QSignalSpy & spy)
{
  QList<const orva::DataNode *> nodes;
  for (const QList<QVariant> & arguments : spy)
  {
    nodes << arguments.at(0).value<const orva::DataNode *>();
  }
  return nodes;
}

TEST(DataStorageComboBox, ListsTheMatchingNodesAndFollowsTheStorage)
{
  auto storage = orva::StandaloneDataStorage::New();
  orva::DataNode::Pointer femur = SurfaceNode("femur");
  storage->Add(femur);
  storage->Add(Node("targets", orva::PointSet::New()));

  QorvaDataStorageComboBox box;
  QSignalSpy selected(&box, &QorvaDataStorageComboBox::OnSelectionChanged);
  EXPECT_EQ(box.count(), 0);
  EXPECT_FALSE(box.GetSelectedNode());
  box.SetPredicate(orva::NodePredicateDataType::New("Surface"));
  box.SetDataStorage(storage);
  EXPECT_EQ(Items(box), QStringList{ "femur" });
  // As a QComboBox does, the first node into the empty box is selected.
  EXPECT_EQ(box.GetSelectedNode(), femur);
  EXPECT_EQ(Signalled(selected), QList<const orva::DataNode *>{ femur.GetPointer() });

  // Added, renamed (a name that reads as markup stays plain text), turned into another kind.
  orva::DataNode::Pointer hand = SurfaceNode("hand");
  storage->Add(hand);
  orva::DataNode::Pointer skull = SurfaceNode("skull");
  storage->Add(skull);
  hand->SetName("<b>hand</b>");
  EXPECT_EQ(Items(box), (QStringList{ "femur", "<b>hand</b>", "skull" }));
  skull->SetData(orva::PointSet::New());
  EXPECT_EQ(Items(box), (QStringList{ "femur", "<b>hand</b>" }));
  skull->SetData(orva::Surface::New());
  EXPECT_EQ(Items(box), (QStringList{ "femur", "<b>hand</b>", "skull" })); // back at its place in the storage

  // Removing a node before the selected one keeps the selection, without a signal.
  box.SetSelectedNode(skull);
  EXPECT_EQ(box.currentText(), "skull");
  selected.clear();
  storage->Remove(femur);
  EXPECT_EQ(Items(box), (QStringList{ "<b>hand</b>", "skull" }));
  EXPECT_EQ(box.GetSelectedNode(), skull);
  EXPECT_TRUE(selected.isEmpty());

  // The selected node removed: another is selected and signalled; the last one removed: none.
  storage->Remove(skull);
  EXPECT_EQ(box.GetSelectedNode(), hand);
  storage->Remove(hand);
  EXPECT_EQ(box.count(), 0);
  EXPECT_FALSE(box.GetSelectedNode());
  EXPECT_EQ(Signalled(selected), (QList<const orva::DataNode *>{ hand.GetPointer(), nullptr }));

  // Clearing the selection, a node not listed, another storage, no storage.
  storage->Add(femur);
  box.SetSelectedNode(nullptr);
  EXPECT_EQ(box.currentIndex(), -1);
  box.SetSelectedNode(Node("elsewhere", orva::Surface::New()));
  EXPECT_FALSE(box.GetSelectedNode());
  auto other = orva::StandaloneDataStorage::New();
  other->Add(SurfaceNode("liver"));
  box.SetDataStorage(other);
  EXPECT_EQ(Items(box), QStringList{ "liver" });
  storage->Add(SurfaceNode("ignored"));
  EXPECT_EQ(Items(box), QStringList{ "liver" });
  box.SetPredicate(nullptr);
  box.SetDataStorage(nullptr);
  EXPECT_EQ(box.count(), 0);
}

TEST(DataStorageComboBox, ChangesMadeOnAnotherThreadArriveOnTheBoxsThread)
{
  auto storage = orva::StandaloneDataStorage::New();
  QorvaDataStorageComboBox box(storage, nullptr);
  orva::DataNode::Pointer lung = SurfaceNode("lung");
  std::thread([&storage, &lung]() {
    storage->Add(lung);
    storage->Add(SurfaceNode("heart"));
    storage->Remove(lung);
  }).join();
  EXPECT_EQ(box.count(), 0); // nothing touched the widget from the other thread
  QSignalSpy selected(&box, &QorvaDataStorageComboBox::OnSelectionChanged);
  ASSERT_TRUE(QTest::qWaitFor([&box]() { return box.count() == 1; }, 5000));
  EXPECT_EQ(Items(box), QStringList{ "heart" });
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(Signalled(selected).front()->GetName(), "heart");
}

} // namespace
