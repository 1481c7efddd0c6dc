// The data manager: the tree of the storage's nodes, visibility, removal and contributed entries.
#include "GuiTestSupport.h"

#include "orvaDialogRecorder.h"
#include "orvaIOUtil.h"
#include "orvaImage.h"
#include "orvaPointSet.h"
#include "orvaScreenshotTesting.h"
#include "orvaSurface.h"
#include "orvaUnstructuredGrid.h"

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

// Reads a single level, the top one by default, through the model's public interface as a view
// would. Nodes further down do not appear.
QStringList RowNames(const QAbstractItemModel * model, const QModelIndex & parent = QModelIndex())
{
  QStringList names;
  for (int row = 0; row < model->rowCount(parent); ++row)
  {
    names << model->index(row, 0, parent).data().toString();
  }
  return names;
}

// Matches the exact text among all actions of the menu, hidden ones too, so a found entry may
// still not be offered; the tests check isVisible() for that. Null means that no such entry was
// contributed.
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

// The steps build on each other: the name given to b, the order of selection and the place of c
// are all checked again further down.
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
    // c is missing here because it was added with a as its source; it shows up one level lower,
    // below a.
    EXPECT_EQ(RowNames(model), (QStringList{ "a", "b", "surface" }));
    EXPECT_EQ(RowNames(model, model->GetIndex(a)), QStringList{ "c" });
    EXPECT_EQ(tree->selectionMode(), QAbstractItemView::ExtendedSelection);

    EXPECT_EQ(model->GetIndex(a).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(model->setData(model->GetIndex(a), Qt::Unchecked, Qt::CheckStateRole));
    // Starts as the opposite of the expected value, so the check fails if GetVisibility leaves it
    // alone.
    bool visible = true;
    EXPECT_TRUE(a->GetVisibility(visible));
    EXPECT_FALSE(visible);
    EXPECT_TRUE(model->setData(model->GetIndex(b), "renamed", Qt::EditRole));
    EXPECT_EQ(b->GetName(), "renamed");
    // Two blanks trim to nothing, so the edit is refused and b is still "renamed" when it is
    // removed below.
    EXPECT_FALSE(model->setData(model->GetIndex(b), "  ", Qt::EditRole));

    // Entries of other plug-ins: offered for the nodes their descriptor names.
    QItemSelectionModel * selection = tree->selectionModel();
    selection->select(model->GetIndex(a), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Stands in for a right click. The point stays the same in both requests; it is the selection
    // that changes which entries are offered.
    emit tree->customContextMenuRequested(QPoint(1, 1));
    ASSERT_TRUE(MenuEntry(tree, "Fixture Node Action"));
    EXPECT_TRUE(MenuEntry(tree, "Fixture Node Action")->isVisible());
    EXPECT_FALSE(MenuEntry(tree, "Fixture Surface Action")->isVisible());
    // Closes the menu so that the next request starts afresh.
    tree->findChild<QMenu *>()->hide();
    selection->select(model->GetIndex(surface), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit tree->customContextMenuRequested(QPoint(1, 1));
    EXPECT_TRUE(MenuEntry(tree, "Fixture Surface Action")->isVisible());
    tree->findChild<QMenu *>()->hide();
    // Adds to the selection instead of replacing it, so surface was selected first and a second.
    selection->select(model->GetIndex(a), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    MenuEntry(tree, "Fixture Node Action")->trigger();
    // The action gets the nodes in the order of selection, although a stands above surface in the
    // tree.
    EXPECT_EQ(run.Log().Count("fixture context action: [surface,a]"), 1);

    // Removing the selected nodes; the derived node of a removed node moves to the top.
    selection->select(model->GetIndex(a), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Both nodes are selected before the one removal, which covers a node with a child (a) and a
    // leaf (b).
    selection->select(model->GetIndex(b), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree->findChild<QAction *>("QorvaDataManagerRemove")->trigger();
    orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
    EXPECT_FALSE(storage->Exists(a));
    EXPECT_FALSE(storage->Exists(b));
    EXPECT_TRUE(storage->Exists(c));
    // c lost its only source and moves to the top, ahead of surface because it was added earlier.
    EXPECT_EQ(RowNames(model), (QStringList{ "c", "surface" }));
    EXPECT_EQ(run.Log().Count("fixture node removed: renamed"), 1);

    // Nodes added from elsewhere appear at once.
    AddNode("late", c);
    // No events are processed in between: a node added on the GUI thread reaches the model
    // directly. The new child also shows that c works as a parent after its move.
    EXPECT_EQ(RowNames(model, model->GetIndex(c)), QStringList{ "late" });
  });
}

namespace
{

/** An answer to the save dialog: the name typed in the folder (the proposal and the filters seen
 *  go to `seen`). */
std::function<int(QDialog &)> SaveAs(const QString & folder, const QString & name, QStringList * seen = nullptr)
{
  // Captures by value, because the answer runs after SaveAs has returned. Only `seen` stays a
  // pointer, so the list it names must outlive the dialog.
  return [=](QDialog & dialog) {
    auto * files = qobject_cast<QFileDialog *>(&dialog);
    if (!files)
    {
      // A fatal assertion cannot be used in a function that returns a value, so the failure is
      // recorded and the dialog turned down.
      ADD_FAILURE() << "no file dialog";
      return int(QDialog::Rejected);
    }
    // Recorded before the folder and name are overwritten below, so this is what the data manager
    // itself proposed.
    if (seen)
    {
      *seen << files->selectedFiles().value(0) << files->nameFilters();
    }
    files->setDirectory(folder);
    files->findChild<QLineEdit *>("fileNameEdit")->setText(name);
    dialog.accept(); // QFileDialog::accept, through the dialog
    // Reports what accept() made of the name instead of assuming success.
    return files->result();
  };
}

// Follows one point set through several saves. The coordinates tell which version a file holds:
// 2.5 from the first save, 7.0 once replacing was allowed.
TEST(DataManager, SavesTheSelectedNodeInAFormatThatHoldsItAndAsksBeforeReplacing)
{
  FrameworkRun run(GuiPlugins());
  ExtAdvisor advisor;
  RunWorkbench(advisor, [](sylv::IWorkbench * workbench) {
    QTemporaryDir folder;
    // A folder of its own for the node's path, so a proposal based on that path differs from the
    // place where the test saves.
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
    // Selects a single node and opens the menu once, so that the save action is brought up to date
    // for it, then closes the menu.
    const auto select = [&](const orva::DataNode * node) {
      tree->selectionModel()->select(model->GetIndex(node), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      emit tree->customContextMenuRequested(QPoint(1, 1));
      tree->findChild<QMenu *>()->hide();
    };
    select(empty);
    // A node without data has nothing to write.
    EXPECT_FALSE(save->isEnabled());
    select(landmarks);
    ASSERT_TRUE(save->isEnabled());

    // Proposed: the node's name in the folder it came from; a name typed without an extension
    // gets the chosen format's.
    tarvic::testing::DialogRecorder dialogs;
    QStringList seen;
    dialogs.Answer(SaveAs(folder.path(), "marks", &seen));
    save->trigger();
    // The proposal joins the folder of the "path" property, the node's name and the extension for
    // point sets, the only format offered.
    EXPECT_EQ(seen, (QStringList{ folder.filePath("loaded/landmarks.mps"), "Point sets (*.mps)" }));
    const QString saved = folder.filePath("marks.mps");
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(orva::IOUtil::LoadPointSet(saved.toStdString())->GetPoint(0), point);

    // Replacing asks; No keeps the file.
    point.Fill(7.0);
    // From here on memory and file differ, so reading the file back shows whether a save took
    // place.
    points->SetPoint(0, point);
    dialogs.Answer(SaveAs(folder.path(), "marks.mps"));
    // Answers are used in the order given: first the save dialog, then the question about
    // replacing.
    dialogs.Answer(QMessageBox::No);
    save->trigger();
    EXPECT_EQ(dialogs.Dialogs().last().text, saved + " already exists.\nDo you want to replace it?");
    // The file still holds 2.5 after No.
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
    // The refusal must not leave an empty file behind either.
    EXPECT_FALSE(QFile::exists(folder.filePath("marks.stl")));

    // A name that is no file name proposes none: the proposal stays in the folder.
    landmarks->SetName("../outside");
    QStringList proposed;
    dialogs.Answer([&proposed](QDialog & dialog) {
      proposed << static_cast<QFileDialog &>(dialog).selectedFiles().value(0);
      // Only the proposal matters here; turning the dialog down writes nothing.
      return int(QDialog::Rejected);
    });
    save->trigger();
    EXPECT_EQ(proposed, QStringList{ folder.filePath("loaded/untitled.mps") });
  });
}

/** An image of that many dimensions and pixel type, turned about z when `oblique`. */
orva::Image::Pointer ImageToSave(unsigned int dimension, const orva::PixelType & pixel, bool oblique = false)
{
  orva::Image::Pointer image = orva::Image::New();
  // Three different sizes, so axes that were mixed up would show; the last one is checked after
  // reading the image back.
  const unsigned int sizes[3] = { 4, 3, 2 };
  image->Initialize(pixel, dimension, sizes);
  if (oblique)
  {
    // A quarter turn about z: the direction (1,0,0) becomes (0,1,0), (0,1,0) becomes (-1,0,0), and
    // z stays.
    orva::Matrix3D turn;
    turn.Fill(0.0);
    turn(0, 1) = -1.0;
    turn(1, 0) = 1.0;
    turn(2, 2) = 1.0;
    image->GetGeometry(0)->SetDirection(turn);
  }
  return image;
}

// Takes each kind of data through two saves: one that is turned down after looking at the proposal
// and the filters, and one with a name typed in a format that must be refused.
TEST(DataManager, SaveProposesAFormatThatHoldsTheNodeAndRefusesOneThatCannot)
{
  FrameworkRun run(GuiPlugins());
  ExtAdvisor advisor;
  RunWorkbench(advisor, [](sylv::IWorkbench * workbench) {
    QTemporaryDir folder;
    using Component = orva::PixelType::ComponentType;
    // One kind of data with what the save dialog should propose and offer, and the answer to an
    // unsuitable name.
    struct Case
    {
      const char * node;
      orva::BaseData::Pointer data;
      QString proposed;     // the file name proposed
      QStringList offered;  // among the formats offered
      QStringList withheld; // not offered
      QString refused;      // a name typed in a format that cannot hold the node ...
      QString reason;       // ... and why it is refused
    };
    // The refusals have different causes: the number of dimensions for ct, the pixel type for
    // dose, the orientation for tilted, and no writer at all for slice, bone and mesh. ct and
    // tilted differ only in the turn, and only tilted must withhold "*.vtk".
    const Case cases[] = {
      { "ct",
        ImageToSave(3, orva::PixelType::Scalar(Component::SHORT)).GetPointer(),
        "ct.nrrd",
        { "*.nrrd", "*.nii.gz", "*.mha" },
        { "*.bmp", "*.png", "*.tif", "*.jpg", "*.dcm" },
        "ct.bmp",
        "BMP files hold 2-D images; this image is 3-D" },
      { "slice",
        ImageToSave(2, orva::PixelType::Scalar(Component::UCHAR)).GetPointer(),
        "slice.nrrd",
        { "*.nrrd", "*.png", "*.bmp", "*.tif" },
        { "*.jpg" },
        "slice.jpg",
        "no writer for Image data in \".jpg\" files" },
      { "dose",
        ImageToSave(2, orva::PixelType::Scalar(Component::FLOAT)).GetPointer(),
        "dose.nrrd",
        { "*.nrrd", "*.tif" },
        { "*.png", "*.bmp" },
        "dose.png",
        "PNG files hold pixels of unsigned_char or unsigned_short (scalar, rgb or rgba); this image's are float (scalar)" },
      { "tilted",
        ImageToSave(3, orva::PixelType::Scalar(Component::SHORT), true).GetPointer(),
        "tilted.nrrd",
        { "*.nrrd", "*.nii.gz" },
        { "*.vtk" },
        "tilted.vtk",
        "VTK files keep no orientation; this image is not aligned with the axes" },
      { "bone",
        orva::Surface::New().GetPointer(),
        "bone.stl",
        { "*.stl", "*.vtk" },
        { "*.nrrd" },
        "bone.nrrd",
        "no writer for Surface data in \".nrrd\" files" },
      { "mesh",
        orva::UnstructuredGrid::New().GetPointer(),
        "mesh.vtu",
        { "*.vtu" },
        { "*.stl" },
        "mesh.stl",
        "no writer for UnstructuredGrid data in \".stl\" files" },
    };
    QorvaDataStorageTreeModel * model = DataManagerModel(workbench);
    QTreeView * tree = DataManagerTree(workbench);
    auto * save = tree->findChild<QAction *>("QorvaDataManagerSave");
    ASSERT_TRUE(save);
    for (const Case & c : cases)
    {
      SCOPED_TRACE(c.node);
      orva::DataNode::Pointer node = AddNode(c.node, nullptr, c.data);
      // Sets the folder of the proposal. No such file exists, and its extension must not be
      // carried over: ct.dat leads to ct.nrrd.
      node->SetStringProperty("path", folder.filePath(QString(c.node) + ".dat").toStdString());
      tree->selectionModel()->select(model->GetIndex(node), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      emit tree->customContextMenuRequested(QPoint(1, 1));
      tree->findChild<QMenu *>()->hide();
      ASSERT_TRUE(save->isEnabled());
      // A fresh recorder for each case, so the count of dialogs below starts at zero.
      tarvic::testing::DialogRecorder dialogs;
      QString proposed;
      QString filters;
      dialogs.Answer([&](QDialog & dialog) {
        auto & files = static_cast<QFileDialog &>(dialog);
        // The file name alone is compared here, without its folder.
        proposed = QFileInfo(files.selectedFiles().value(0)).fileName();
        filters = files.nameFilters().join(";;");
        tarvic::testing::SaveScreenshot(&dialog, QStringLiteral("datamanager-save-%1").arg(c.node));
        return int(QDialog::Rejected);
      });
      save->trigger();
      EXPECT_EQ(proposed, c.proposed);
      for (const QString & pattern : c.offered)
      {
        // The character after the pattern must be a blank or a closing parenthesis, so "*.tiff"
        // cannot pass for "*.tif".
        EXPECT_TRUE(filters.contains(pattern + " ") || filters.contains(pattern + ")"))
          << (pattern + " in " + filters).toStdString();
      }
      for (const QString & pattern : c.withheld)
      {
        // Looks for the bare text, which is stricter: withholding "*.tif" rules out "*.tiff" as
        // well.
        EXPECT_FALSE(filters.contains(pattern)) << (pattern + " in " + filters).toStdString();
      }
      // Typed anyway: refused with the reason, before a question about the file there, which
      // stays as it was.
      const QString refused = folder.filePath(c.refused);
      {
        // The inner block closes the file, so its content is on disk before the save is tried.
        QFile existing(refused);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("kept");
      }
      dialogs.Answer(SaveAs(folder.path(), c.refused));
      dialogs.Answer([&](QDialog & box) {
        box.show(); // laid out as the user sees it
        tarvic::testing::SaveScreenshot(&box, QStringLiteral("datamanager-save-%1-refused").arg(c.node));
        box.hide();
        return int(QMessageBox::Ok);
      });
      save->trigger();
      // The first save dialog, the second one and the error box. A question about replacing the
      // file would make four.
      ASSERT_EQ(dialogs.Dialogs().size(), 3);
      EXPECT_EQ(dialogs.Dialogs().last().icon, QMessageBox::Critical);
      EXPECT_EQ(dialogs.Dialogs().last().text, "Cannot write \"" + refused + "\": " + c.reason);
      QFile kept(refused);
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      // The same bytes as before show that the refused save did not open the file for writing.
      EXPECT_EQ(kept.readAll(), "kept");
    }

    // Accepted as proposed, the image is written in a format that holds it: it opens as it was.
    orva::DataNode * ct = orva::WorkbenchUtil::GetActiveDataStorage()->GetNamedNode("ct");
    tree->selectionModel()->select(model->GetIndex(ct), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tarvic::testing::DialogRecorder dialogs;
    // Leaves the proposed name as it is. No ct.nrrd exists yet, since the file made for this case
    // was ct.bmp, so one answer is enough.
    dialogs.Answer([](QDialog & dialog) {
      dialog.accept();
      return dialog.result();
    });
    save->trigger();
    orva::Image::Pointer read = orva::IOUtil::LoadImage(folder.filePath("ct.nrrd").toStdString());
    EXPECT_EQ(read->GetDimension(), 3u);
    // Index 2 is the third axis, which had size 2 when the image was made.
    EXPECT_EQ(read->GetDimension(2), 2u);
    EXPECT_EQ(read->GetPixelType(), orva::PixelType::Scalar(Component::SHORT));
  });
}

} // namespace
