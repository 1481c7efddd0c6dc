// The data manager: the tree of the storage's nodes, visibility, removal and contributed entries.
#include "GuiTestSupport.h"

#include "orvaDialogRecorder.h"
#include "orvaIOUtil.h"
#include "orvaPointSet.h"
#include "orvaSurface.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>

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

namespace
{

/** An answer to the save dialog: the name typed in the folder (the proposal and the filters seen
 *  go to `seen`). */
std::function<int(QDialog &)> SaveAs(const QString & folder, const QString & name, QStringList * seen = nullptr)
{
  return [=](QDialog & dialog) {
    auto * files = qobject_cast<QFileDialog *>(&dialog);
    if (!files)
    {
      ADD_FAILURE() << "no file dialog";
      return int(QDialog::Rejected);
    }
    if (seen)
    {
      *seen << files->selectedFiles().value(0) << files->nameFilters();
    }
    files->setDirectory(folder);
    files->findChild<QLineEdit *>("fileNameEdit")->setText(name);
    dialog.accept(); // QFileDialog::accept, through the dialog
    return files->result();
  };
}

TEST(DataManager, SavesTheSelectedNodeInAFormatThatHoldsItAndAsksBeforeReplacing)
{
  FrameworkRun run(GuiPlugins());
  ExtAdvisor advisor;
  RunWorkbench(advisor, [](sylv::IWorkbench * workbench) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("loaded"));
    orva::PointSet::Pointer points = orva::PointSet::New();
    orva::PointSet::PointType point;
    point.Fill(2.5);
    points->InsertPoint(point);
    orva::DataNode::Pointer landmarks = AddNode("landmarks", nullptr, points);
    landmarks->SetStringProperty("path", folder.filePath("loaded/landmarks.mps").toStdString());
    orva::DataNode::Pointer empty = AddNode("empty");
    QorvaDataStorageTreeModel * model = DataManagerModel(workbench);
    QTreeView * tree = DataManagerTree(workbench);
    auto * save = tree->findChild<QAction *>("QorvaDataManagerSave");
    ASSERT_TRUE(save);
    const auto select = [&](const orva::DataNode * node) {
      tree->selectionModel()->select(model->GetIndex(node), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      emit tree->customContextMenuRequested(QPoint(1, 1));
      tree->findChild<QMenu *>()->hide();
    };
    select(empty);
    EXPECT_FALSE(save->isEnabled());
    select(landmarks);
    ASSERT_TRUE(save->isEnabled());

    // Proposed: the node's name in the folder it came from; a name typed without an extension
    // gets the chosen format's.
    tarvic::testing::DialogRecorder dialogs;
    QStringList seen;
    dialogs.Answer(SaveAs(folder.path(), "marks", &seen));
    save->trigger();
    EXPECT_EQ(seen, (QStringList{ folder.filePath("loaded/landmarks.mps"), "Point sets (*.mps)" }));
    const QString saved = folder.filePath("marks.mps");
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(orva::IOUtil::LoadPointSet(saved.toStdString())->GetPoint(0), point);

    // Replacing asks; No keeps the file.
    point.Fill(7.0);
    points->SetPoint(0, point);
    dialogs.Answer(SaveAs(folder.path(), "marks.mps"));
    dialogs.Answer(QMessageBox::No);
    save->trigger();
    EXPECT_EQ(dialogs.Dialogs().last().text, saved + " already exists.\nDo you want to replace it?");
    EXPECT_NE(orva::IOUtil::LoadPointSet(saved.toStdString())->GetPoint(0), point);
    dialogs.Answer(SaveAs(folder.path(), "marks.mps"));
    dialogs.Answer(QMessageBox::Yes);
    save->trigger();
    EXPECT_EQ(orva::IOUtil::LoadPointSet(saved.toStdString())->GetPoint(0), point);

    // A format that cannot hold the data: told, nothing written.
    dialogs.Answer(SaveAs(folder.path(), "marks.stl"));
    save->trigger();
    EXPECT_EQ(dialogs.Dialogs().last().icon, QMessageBox::Critical);
    EXPECT_TRUE(dialogs.Dialogs().last().text.contains("no writer for PointSet data in \".stl\" files"));
    EXPECT_FALSE(QFile::exists(folder.filePath("marks.stl")));

    // A name that is no file name proposes none: the proposal stays in the folder.
    landmarks->SetName("../outside");
    QStringList proposed;
    dialogs.Answer([&proposed](QDialog & dialog) {
      proposed << static_cast<QFileDialog &>(dialog).selectedFiles().value(0);
      return int(QDialog::Rejected);
    });
    save->trigger();
    EXPECT_EQ(proposed, QStringList{ folder.filePath("loaded/untitled.mps") });
  });
}

} // namespace
