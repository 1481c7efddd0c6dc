// The data manager: the tree of the storage's nodes, visibility, removal and contributed entries.
#include "GuiTestSupport.h"

#include "orvaSurface.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using tarvic::testing::FrameworkRun;
using tarvic::testing::RunWorkbench;

namespace
{

QStringList RowNames(const QAbstractItemModel * model, const QModelIndex & parent = QModelIndex())
{
  QStringList names;
  for (int row = 0; row < model->rowCount(parent); ++row)
  {
    names << model->index(row, 0, parent).data().toString();
  }
  return names;
}

QAction * MenuEntry(QTreeView * tree, const QString & text)
{
  for (QAction * action : tree->findChild<QMenu *>()->actions())
  {
    if (action->text() == text)
    {
      return action;
    }
  }
  return nullptr;
}

} // namespace

TEST(DataManager, ShowsTheStorageAsATreeAndChangesVisibilityNamesAndMembership)
{
  FrameworkRun run(GuiPlugins());
  ExtAdvisor advisor;
  RunWorkbench(advisor, [&run](sylv::IWorkbench * workbench) {
    orva::DataNode::Pointer a = AddNode("a");
    orva::DataNode::Pointer b = AddNode("b");
    orva::DataNode::Pointer c = AddNode("c", a);
    orva::DataNode::Pointer surface = AddNode("surface", nullptr, orva::Surface::New());
    QorvaDataStorageTreeModel * model = DataManagerModel(workbench);
    QTreeView * tree = DataManagerTree(workbench);
    EXPECT_EQ(RowNames(model), (QStringList{ "a", "b", "surface" }));
    EXPECT_EQ(RowNames(model, model->GetIndex(a)), QStringList{ "c" });
    EXPECT_EQ(tree->selectionMode(), QAbstractItemView::ExtendedSelection);

    EXPECT_EQ(model->GetIndex(a).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(model->setData(model->GetIndex(a), Qt::Unchecked, Qt::CheckStateRole));
    bool visible = true;
    EXPECT_TRUE(a->GetVisibility(visible));
    EXPECT_FALSE(visible);
    EXPECT_TRUE(model->setData(model->GetIndex(b), "renamed", Qt::EditRole));
    EXPECT_EQ(b->GetName(), "renamed");
    EXPECT_FALSE(model->setData(model->GetIndex(b), "  ", Qt::EditRole));

    // Entries of other plug-ins: offered for the nodes their descriptor names.
    QItemSelectionModel * selection = tree->selectionModel();
    selection->select(model->GetIndex(a), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit tree->customContextMenuRequested(QPoint(1, 1));
    ASSERT_TRUE(MenuEntry(tree, "Fixture Node Action"));
    EXPECT_TRUE(MenuEntry(tree, "Fixture Node Action")->isVisible());
    EXPECT_FALSE(MenuEntry(tree, "Fixture Surface Action")->isVisible());
    tree->findChild<QMenu *>()->hide();
    selection->select(model->GetIndex(surface), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit tree->customContextMenuRequested(QPoint(1, 1));
    EXPECT_TRUE(MenuEntry(tree, "Fixture Surface Action")->isVisible());
    tree->findChild<QMenu *>()->hide();
    selection->select(model->GetIndex(a), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    MenuEntry(tree, "Fixture Node Action")->trigger();
    EXPECT_EQ(run.Log().Count("fixture context action: [surface,a]"), 1);

    // Removing the selected nodes; the derived node of a removed node moves to the top.
    selection->select(model->GetIndex(a), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection->select(model->GetIndex(b), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree->findChild<QAction *>("QorvaDataManagerRemove")->trigger();
    orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
    EXPECT_FALSE(storage->Exists(a));
    EXPECT_FALSE(storage->Exists(b));
    EXPECT_TRUE(storage->Exists(c));
    EXPECT_EQ(RowNames(model), (QStringList{ "c", "surface" }));
    EXPECT_EQ(run.Log().Count("fixture node removed: renamed"), 1);

    // Nodes added from elsewhere appear at once.
    AddNode("late", c);
    EXPECT_EQ(RowNames(model, model->GetIndex(c)), QStringList{ "late" });
  });
}
