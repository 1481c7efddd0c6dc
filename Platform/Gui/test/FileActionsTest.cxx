// Opening files: the File action, dropped files and real data.
#include "GuiTestSupport.h"

#include "QorvaFileExitAction.h"
#include "QorvaFileOpenAction.h"
#include "orvaDialogRecorder.h"
#include "orvaImage.h"
#include "orvaQtSafeApplication.h"
#include "orvaScreenshotTesting.h"
#include "orvaSurface.h"

#include "tarvicDamagedImageFiles.h"
#include "tarvicDamagedMeshFiles.h"
#include "tarvicDicomSeries.h"
#include "tarvicMaskFixture.h"
#include "tarvicProgramRunner.h"

#include <vtkPolyData.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using tarvic::testing::FrameworkRun;
using tarvic::testing::RunWorkbench;

namespace
{

// Writes a mask of 12 by 12 by 12 voxels holding a sphere with radii of 4, and returns its full
// path. The name carries the extension, so one helper serves for both "ball.nrrd" and
// "dropped.nii.gz".
QString SmallMask(const tarvic::testing::TemporaryFolder & folder, const std::string & name)
{
  tarvic::testing::MaskSpec spec;
  spec.shape = tarvic::testing::MaskShape::Sphere;
  spec.size = { 12, 12, 12 };
  spec.radii = { 4, 4, 4 };
  tarvic::testing::WriteMask(spec, folder / name);
  return QString::fromStdString((folder / name).string());
}

} // namespace

TEST(FileActions, OpenLoadsFilesAsNodesAndDropsDoTheSame)
{
  FrameworkRun run(GuiPlugins());
  tarvic::testing::TemporaryFolder folder("gui-files");
  const QString ball = SmallMask(folder, "ball.nrrd");
  const QString dropped = SmallMask(folder, "dropped.nii.gz");
  const QString broken = QString::fromStdString((folder / "broken.nrrd").string());
  {
    // The inner block ends the life of the QFile, which flushes and closes it. Without that the
    // text could still sit in the buffer when the workbench opens the file.
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no image at all");
  }
  ExtAdvisor advisor;
  RunWorkbench(advisor, [&](sylv::IWorkbench * workbench) {
    orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
    QorvaFileOpenAction open(workbench->GetActiveWorkbenchWindow());
    EXPECT_EQ(open.text(), "&Open File...");
    // OpenFiles returns how many files were loaded, not how many were given: two go in, the broken
    // one fails, and 1 comes back.
    EXPECT_EQ(open.OpenFiles({ ball, broken }), 1);
    // The node takes the file's name without folder or extension, so "ball.nrrd" is found as
    // "ball".
    orva::DataNode * node = storage->GetNamedNode("ball");
    ASSERT_TRUE(node);
    EXPECT_TRUE(dynamic_cast<orva::Image *>(node->GetData()));
    // One node in the whole storage shows that the broken file left nothing behind, not even an
    // empty node.
    EXPECT_EQ(storage->GetAll()->Size(), 1u);
    EXPECT_EQ(run.Log().Find("Could not load " + broken, lumlog::Warning).size(), 1u);
    EXPECT_TRUE(DataManagerModel(workbench)->GetIndex(node).isValid());

    QMainWindow * mainWindow = MainWindowOf(workbench);
    // The drag and drop events keep a pointer to this object and do not own it, so it has to
    // outlive both of them.
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(dropped) });
    // The enter event goes first, as in a real drag, where a window must accept the drag before it
    // is sent a drop.
    QDragEnterEvent enter(mainWindow->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(mainWindow, &enter);
    QDropEvent drop(mainWindow->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns after the window has handled the event, so the new node can be looked up
    // on the next line without waiting.
    QCoreApplication::sendEvent(mainWindow, &drop);
    EXPECT_TRUE(storage->GetNamedNode("dropped"));

    QorvaFileExitAction exit(workbench->GetActiveWorkbenchWindow());
    EXPECT_EQ(exit.text(), "&Exit");
    // Leaving comes last because the workbench is already closing when trigger returns, and
    // nothing after it may count on an open window.
    exit.trigger();
    EXPECT_TRUE(workbench->IsClosing());
  });
}

TEST(FileActions, OpenRefusesImagesCutShortAndSaysWhy)
{
  FrameworkRun run(GuiPlugins());
  tarvic::testing::TemporaryFolder folder("gui-cut");
  // The list holds the cut files. The whole mask they come from lies in the same folder and is
  // opened at the end, which shows that the damage, not the format, caused the refusals.
  const auto cut = tarvic::testing::WriteTruncatedMasks(folder.Path());
  QStringList files;
  for (const auto & file : cut)
  {
    files << QString::fromStdString(file.path.string());
  }
  ExtAdvisor advisor;
  RunWorkbench(advisor, [&](sylv::IWorkbench * workbench) {
    QorvaFileOpenAction open(workbench->GetActiveWorkbenchWindow());
    EXPECT_EQ(open.OpenFiles(files), 0);
    EXPECT_TRUE(orva::WorkbenchUtil::GetActiveDataStorage()->GetAll()->empty());
    for (const QString & file : files)
    {
      // The colon and blank after the path belong to the search text, so a warning without room
      // for a reason would not count. Each file has to give exactly one.
      EXPECT_EQ(run.Log().Find("Could not load " + file + ": ", lumlog::Warning).size(), 1u) << file.toStdString();
    }
    // The reason, where the reader would have gone on with half an image.
    const QString nifti = QString::fromStdString((folder / "mask-cut60.nii").string());
    // The path stands twice in the expected text: once from the action's own "Could not load"
    // prefix, once inside the reader's message.
    EXPECT_EQ(run.Log()
                .Find(nifti + ": Could not read image \"" + nifti + "\": it ends before its voxel data does",
                      lumlog::Warning)
                .size(),
              1u);
    // This has to stand before the whole file is opened below, so that a line about that success
    // cannot upset the check.
    EXPECT_TRUE(run.Log().Find("Loaded", lumlog::Info).empty());
    // The file they were cut from opens.
    EXPECT_EQ(open.OpenFiles({ QString::fromStdString((folder / "mask.nii.gz").string()) }), 1);
  });
}

TEST(FileActions, OpenRefusesDamagedSurfacesAndVolumeMeshesAndStaysUp)
{
  // Such files were "Loaded" and then crashed the workbench when it drew them.
  FrameworkRun run(GuiPlugins());
  tarvic::testing::TemporaryFolder folder("gui-meshes");
  // Surfaces and grids go to folders of their own, so equal file names in the two sets could not
  // overwrite each other. Their cases are then joined into one list and opened in a single call.
  std::vector<tarvic::testing::DamagedMeshCase> cases = tarvic::testing::WriteDamagedSurfaces(folder / "surfaces");
  for (const auto & grid : tarvic::testing::WriteDamagedVolumeMeshes(folder / "grids"))
  {
    cases.push_back(grid);
  }
  QStringList files;
  for (const auto & file : cases)
  {
    files << QString::fromStdString(file.path.string());
  }
  ExtAdvisor advisor;
  RunWorkbench(advisor, [&](sylv::IWorkbench * workbench) {
    QorvaFileOpenAction open(workbench->GetActiveWorkbenchWindow());
    EXPECT_EQ(open.OpenFiles(files), 0);
    EXPECT_TRUE(orva::WorkbenchUtil::GetActiveDataStorage()->GetAll()->empty());
    for (const auto & file : cases)
    {
      const QString path = QString::fromStdString(file.path.string());
      const auto refusals = run.Log().Find("Could not load " + path + ": ", lumlog::Warning);
      // An ASSERT, since front() on an empty list is undefined behaviour. It leaves the lambda at
      // the first file without its one refusal.
      ASSERT_EQ(refusals.size(), 1u) << file.name;
      // The expected reason comes with each case, so a file refused on other grounds fails the
      // test too.
      EXPECT_TRUE(refusals.front().text.contains(QString::fromStdString(file.reason)))
        << refusals.front().text.toStdString();
    }
    EXPECT_TRUE(run.Log().Find("Loaded", lumlog::Info).empty());
    // The files they were made from open.
    EXPECT_EQ(open.OpenFiles({ QString::fromStdString((folder / "surfaces" / "whole.stl").string()),
                               QString::fromStdString((folder / "grids" / "whole-binary.vtk").string()) }),
              2);
  });
}

TEST(FileActions, TheFilesOfASeriesThatMakesNoVolumeAreRefusedOnce)
{
  // All slices of a series chosen, one slice missing from it: one refusal with the reason, not
  // one per file (each of which read the series again).
  FrameworkRun run(GuiPlugins());
  tarvic::testing::TemporaryFolder folder("gui-series");
  tarvic::testing::DicomSeriesSpec gap;
  // Twelve slices less number 6 leave eleven files, and the step from slice 5 to slice 7 is twice
  // the others.
  gap.slices = 12;
  gap.omitted = { 6 };
  QStringList files;
  for (const auto & file : tarvic::testing::WriteDicomSeries(gap, folder.Path()))
  {
    files << QString::fromStdString(file.string());
  }
  ExtAdvisor advisor;
  RunWorkbench(advisor, [&](sylv::IWorkbench * workbench) {
    QorvaFileOpenAction open(workbench->GetActiveWorkbenchWindow());
    EXPECT_EQ(open.OpenFiles(files), 0);
    EXPECT_TRUE(orva::WorkbenchUtil::GetActiveDataStorage()->GetAll()->empty());
    // The search text names no file and so counts the refusals of the whole batch: one per file
    // would give eleven here, not one.
    const auto refusals = run.Log().Find("Could not load ", lumlog::Warning);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_TRUE(refusals.front().text.contains("not evenly spaced")) << refusals.front().text.toStdString();
  });
}

TEST(FileActions, OneSliceOfASeriesOfTwoAcquisitionsLoadsAndTheUserIsToldWhatWasFoundAndLoaded)
{
  FrameworkRun run(GuiPlugins());
  tarvic::testing::TemporaryFolder folder("gui-acquisitions");
  tarvic::testing::DicomSeriesSpec twice;
  twice.repeats = 2; // two acquisitions at the same five positions
  tarvic::testing::WriteDicomSeries(twice, folder.Path());
  ExtAdvisor advisor;
  RunWorkbench(advisor, [&](sylv::IWorkbench * workbench) {
    // This setting is static and outlasts the test's objects. It is switched off again right after
    // OpenFiles, before the first ASSERT that could leave the lambda early.
    orva::QtSafeApplication::SetMessageBoxesEnabled(true);
    tarvic::testing::DialogRecorder dialogs;
    // The function answers in place of a user, and the value it returns stands for the button
    // pressed.
    dialogs.Answer([](QDialog & box) {
      box.show(); // laid out as the user sees it
      tarvic::testing::SaveScreenshot(&box, "open-two-acquisitions");
      box.hide();
      return int(QMessageBox::Ok);
    });
    QorvaFileOpenAction open(workbench->GetActiveWorkbenchWindow());
    // A single file is chosen, yet the message speaks of the whole series: two images at each of
    // five positions make its 10 files.
    EXPECT_EQ(open.OpenFiles({ QString::fromStdString((folder / "slice-2.dcm").string()) }), 1);
    orva::QtSafeApplication::SetMessageBoxesEnabled(false);
    ASSERT_EQ(dialogs.Dialogs().size(), 1);
    const auto & box = dialogs.Dialogs().front();
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(box.title, "Open files");
    EXPECT_EQ(box.text, "The DICOM series of \"slice-2.dcm\" holds 2 images at each position (10 files: several "
                        "acquisitions, as a dynamic, diffusion or multi-echo series holds), which make no one volume. At "
                        "the position of \"slice-2.dcm\" lie \"slice-2.dcm\" and \"r1-slice-2.dcm\". Loaded: "
                        "\"slice-2.dcm\" alone, as one slice.");
    orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
    ASSERT_EQ(storage->GetAll()->Size(), 1u);
    const auto * image = dynamic_cast<orva::Image *>(storage->GetAll()->front()->GetData());
    ASSERT_TRUE(image);
    // The third dimension counts slices: 1 means the chosen file alone, where one acquisition
    // would give 5.
    EXPECT_EQ(image->GetDimension(2), 1u);
    // The finding is also logged, so it can still be read after the box is closed.
    EXPECT_FALSE(run.Log().Find("holds 2 images at each position", lumlog::Info).empty());
  });
}

TEST(FileActions, OpensARealMaskAndARealSurface)
{
  const std::filesystem::path data = tarvic::testing::SharedDataDir();
  const std::filesystem::path mask = data / "pyradiomics" / "brain1_label.nrrd";
  const std::filesystem::path surface = data / "statismo" / "femur_meshes" / "VSD001_femur.vtk";
  // Both files are needed. GTEST_SKIP returns from the test at once, before a framework is
  // started.
  if (!std::filesystem::exists(mask) || !std::filesystem::exists(surface))
  {
    GTEST_SKIP() << "the shared data is not there";
  }
  FrameworkRun run(GuiPlugins());
  ExtAdvisor advisor;
  RunWorkbench(advisor, [&](sylv::IWorkbench * workbench) {
    QorvaFileOpenAction open(workbench->GetActiveWorkbenchWindow());
    EXPECT_EQ(open.OpenFiles({ QString::fromStdString(mask.string()), QString::fromStdString(surface.string()) }), 2);
    orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
    // These two are ASSERTs because the lines below call GetData on the nodes.
    ASSERT_TRUE(storage->GetNamedNode("brain1_label"));
    ASSERT_TRUE(storage->GetNamedNode("VSD001_femur"));
    EXPECT_TRUE(dynamic_cast<orva::Image *>(storage->GetNamedNode("brain1_label")->GetData()));
    auto * femur = dynamic_cast<orva::Surface *>(storage->GetNamedNode("VSD001_femur")->GetData());
    ASSERT_TRUE(femur);
    // A lower bound is enough to show that real geometry was read and not an empty surface.
    EXPECT_GT(femur->GetVtkPolyData()->GetNumberOfPoints(), 1000);
    EXPECT_EQ(DataManagerModel(workbench)->rowCount(), 2);
  });
}
