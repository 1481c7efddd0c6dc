// The femur view's post-processing step with a recording stand-in for python: its checks, the
// script's arguments, the reloaded label, the surface node and the OBJ and STL files.
#include "FemurViewTesting.h"

#include "orvaSurface.h"

#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <vtkPolyData.h>

#include <gtest/gtest.h>

using namespace femurtesting;

namespace
{

// Runs the post-processing step with a recorded python, so that its checks, its files and its
// nodes can be examined without the real script. A test adds a CT and a label node, lets the view
// fill its boxes, picks a pair and reads the log box. The recorder tells which scripts were
// started with what, and the folder listing and the storage tell what was left behind. Nothing may
// be saved or started before a pair has passed the checks, and the Segmentation folder has to
// exist beforehand because this step does not create it.
QStringList FilesBelow(const QString & folder)
{
  QStringList files;
  for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
  {
    // next() returns the path with the folder in front and moves on; a folder without files gives
    // an empty list.
    files << it.next();
  }
  return files;
}

/** The nodes of that name, in storage order. */
QList<orva::DataNode::Pointer> NodesNamed(const orva::DataStorage * storage, const std::string & name)
{
  QList<orva::DataNode::Pointer> nodes;
  // The smart pointer keeps the returned set alive while the loop walks it.
  const orva::DataStorage::SetOfObjects::ConstPointer all = storage->GetAll();
  for (const orva::DataNode::Pointer & node : *all)
  {
    if (node->GetName() == name)
    {
      nodes << node;
    }
  }
  return nodes;
}

/** Adds a CT and a label image (a box inside), fills the boxes and chooses the working directory. */
void PrepareCase(const FemurView & femur, const QString & work, const char * ctName, const char * labelName)
{
  // The nodes are added before the view gets the focus, so both are in the storage when the boxes
  // are filled.
  AddNode(ctName, BoxImage(12, 0, 11), nullptr, femur.Storage());
  AddNode(labelName, BoxImage(12, 3, 8), nullptr, femur.Storage());
  femur.view->SetFocus();
  femur.ChooseDirectory(work);
}

} // namespace

using FemurPostprocessing = FemurViewTest;

// The refusals follow the order of the checks: same node twice, differing or empty IDs, no working
// directory, and last a case ID that cannot name a folder.
TEST_F(FemurPostprocessing, RefusesPairsThatAreNotOneCaseBeforeWritingOrRunningAnything)
{
  Run([&](FemurView & femur) {
    orva::DataStorage * storage = femur.Storage();
    // The boxes can offer a name only if an image node carries it, so a node is added for every
    // name used below.
    for (const char * name : { "Zero_case_07", "Zero_case_07.nii.gz_Left0", "Zero_case_08.nii.gz_Left0", "Zero_ct",
                               "Zero_ct.nii.gz_Left0", "ct", "Left", "Zero_a:b_c", "Zero_a:b_c.nii.gz_Left0" })
    {
      AddNode(name, BoxImage(4, 1, 2), nullptr, storage);
    }
    femur.view->SetFocus();

    const QString sameCase = "Zero_case_07.nii.gz_Left0";
    // The label "Zero_ct.nii.gz_Left0" splits into Zero, ct, nii and so on, giving the ID
    // "ct_nii", while "Zero_ct" has too few parts and gives none. "ct" and "Left" both give no ID,
    // and two empty IDs still do not count as the same case.
    const struct
    {
      const char * ct;
      QString label;
      QString line;
    } refusals[] = {
      { "Zero_case_07", "Zero_case_07", "Select CT image and label image correctly: Zero_case_07" },
      { "Zero_case_07", "Zero_case_08.nii.gz_Left0", "IDs in image name and label name are not same: case_07 vscase_08" },
      { "Zero_ct", "Zero_ct.nii.gz_Left0", "IDs in image name and label name are not same:  vsct_nii" },
      { "ct", "Left", "IDs in image name and label name are not same:  vs" },
      { "Zero_case_07", sameCase, "No working directory: choose one with \"Set Directory\" first." },
    };
    // No directory has been chosen yet. The last row is a valid pair and so gets as far as the
    // directory check; the others stop before it.
    for (const auto & refusal : refusals)
    {
      femur.PostProcess(refusal.ct, refusal.label);
      EXPECT_EQ(femur.LogLines(), QStringList{ refusal.line }) << refusal.ct;
    }

    // With a directory set, the next pair gets past that check and is stopped by its ID "a:b_c".
    femur.ChooseDirectory(work);
    femur.PostProcess("Zero_a:b_c", "Zero_a:b_c.nii.gz_Left0");
    EXPECT_EQ(femur.LogLines(),
              QStringList{ "Cannot make a case folder of this name: the name \"a:b_c\" holds the separator \":\"" });

    // The boxes follow the storage: a removed node leaves them and the other choices stay; with no
    // image left there is nothing to post-process.
    femur.ChoosePair("Zero_case_07", "Zero_ct");
    // The removed node is not chosen in either box, so both choices must survive.
    storage->Remove(storage->GetNamedNode(sameCase.toStdString()));
    EXPECT_FALSE(FemurView::Items(femur.label).contains(sameCase));
    EXPECT_EQ(femur.ct->currentText(), "Zero_case_07");
    EXPECT_EQ(femur.label->currentText(), "Zero_ct");
    // The list of names is taken once before the first removal, so the box may shrink while the
    // loop runs.
    for (const QString & name : FemurView::Items(femur.ct))
    {
      storage->Remove(storage->GetNamedNode(name.toStdString()));
    }
    EXPECT_EQ(femur.ct->count(), 0);
    femur.output->clear();
    FemurView::Click(femur.post);
    // An empty box has an empty current text, which is why the message ends without a name.
    EXPECT_EQ(femur.LogLines(), QStringList{ "Failed to get data node with name: " });

    // This covers the whole test: none of the refused pairs may have started python or written a
    // file.
    EXPECT_TRUE(python.Calls().isEmpty());
    EXPECT_TRUE(FilesBelow(work).isEmpty());
  });
}

TEST_F(FemurPostprocessing, RunsTheScriptOnSavedCopiesAndHangsTheLabelsSurfaceUnderTheReloadedLabel)
{
  const QString segmentation = work + "/case_07//Segmentation/";
  // The folder is made here because the step saves its copies into it and would otherwise fail at
  // the first save.
  QDir().mkpath(segmentation);
  Run([&](FemurView & femur) {
    orva::DataStorage * storage = femur.Storage();
    PrepareCase(femur, work, "Zero_case_07", "Zero_case_07.nii.gz_Left0");
    // The second round repeats the step on the same case. It must overwrite the files and add new
    // nodes beside those of the first round.
    for (int round = 1; round <= 2; ++round)
    {
      femur.PostProcess("Zero_case_07", "Zero_case_07.nii.gz_Left0");
      EXPECT_EQ(femur.LogLines(),
                (QStringList{ "Start Post-processing for ID: case_07", "End Post-processing for ID: case_07" }));
      const QString postCT = segmentation + "PostCT_case_07_Left.nii.gz";
      const QString postLabel = segmentation + "PostLabel_case_07_Left.nii.gz";
      ASSERT_EQ(python.Calls().size(), round);
      // A recorded call starts with the folder python ran in, followed by its arguments. The label
      // path comes twice because the script reads and writes the same file.
      EXPECT_EQ(python.Calls().last(), (QStringList{ QDir(ScriptsFolder()).canonicalPath(), "src/Ambrith.py", postCT,
                                                     postLabel, postLabel }));
      // The CT copy is removed after the run, whereas the label stays as the step's result.
      EXPECT_FALSE(QFileInfo::exists(postCT));
      EXPECT_TRUE(QFileInfo(postLabel).isFile());

      // Each round adds the reloaded label and, under it, its surface.
      const QList<orva::DataNode::Pointer> named = NodesNamed(storage, "PostLabel_case_07_Left");
      // Every round adds two nodes of this name, the label first. Round 1 uses indexes 0 and 1,
      // round 2 uses 2 and 3.
      ASSERT_EQ(named.size(), 2 * round);
      const orva::DataNode::Pointer label = named[2 * round - 2];
      const orva::DataNode::Pointer surfaceNode = named[2 * round - 1];
      EXPECT_TRUE(dynamic_cast<orva::Image *>(label->GetData()));
      auto * surface = dynamic_cast<orva::Surface *>(surfaceNode->GetData());
      ASSERT_TRUE(surface);
      const orva::DataStorage::SetOfObjects::ConstPointer sources = storage->GetSources(surfaceNode);
      ASSERT_EQ(sources->Size(), 1u);
      // The surface must hang under the label of its own round, not under the one an earlier round
      // loaded.
      EXPECT_EQ(sources->ElementAt(0), label);
      int layer = -1;
      EXPECT_TRUE(surfaceNode->GetIntProperty("layer", layer));
      EXPECT_EQ(layer, 1);
      bool flag = false;
      EXPECT_TRUE(surfaceNode->GetBoolProperty("Surface", flag));
      EXPECT_TRUE(flag);
      EXPECT_TRUE(surfaceNode->GetBoolProperty("visible", flag));
      EXPECT_TRUE(flag);

      // The files beside the label: OBJ in the view's own text format, ASCII STL.
      vtkPolyData * polyData = surface->GetVtkPolyData(0);
      ASSERT_TRUE(polyData);
      ASSERT_GT(polyData->GetNumberOfPolys(), 0);
      // The limit is far above the number of lines expected, so the whole file is read and its
      // lines can be counted.
      const QStringList obj = FirstLines(segmentation + "PostLabel_case_07_Left.obj", 1000000);
      EXPECT_EQ(obj.mid(0, 4), (QStringList{ "# wavefront obj file written by the visualization toolkit", "",
                                             "mtllib NONE", "" }));
      const vtkIdType points = polyData->GetNumberOfPoints();
      // The blank after v keeps the vn lines out of this count.
      EXPECT_EQ(obj.filter(QRegularExpression("^v \\S+ \\S+ \\S+$")).size(), points);
      EXPECT_EQ(obj.filter(QRegularExpression("^vn \\S+ \\S+ \\S+$")).size(), points);
      // The back references demand the same number for point and normal, as in "f 1//1 2//2 3//3 "
      // with its closing blank. Matching the polygon count also shows that each polygon is a
      // triangle.
      EXPECT_EQ(obj.filter(QRegularExpression("^f (\\d+)//\\1 (\\d+)//\\2 (\\d+)//\\3 $")).size(),
                polyData->GetNumberOfPolys());
      // Four header lines, one v and one vn line per point come first. With 100 points the group
      // starts at index 204.
      EXPECT_EQ(obj.mid(4 + 2 * points, 3), (QStringList{ "", "g grp1", "usemtl mtlNONE" }));
      const QStringList stl = FirstLines(segmentation + "PostLabel_case_07_Left.stl", 3);
      ASSERT_EQ(stl.size(), 3);
      EXPECT_TRUE(stl[0].startsWith("solid"));
      EXPECT_TRUE(stl[1].trimmed().startsWith("facet normal"));
    }
  });
}

TEST_F(FemurPostprocessing, AFailedScriptIsReportedAndNothingIsLoaded)
{
  const QString segmentation = work + "/case_07//Segmentation/";
  QDir().mkpath(segmentation);
  // The failure is set up before the view runs, so the first start of this script already ends
  // with an error.
  python.FailOn("src/Ambrith.py");
  Run([&](FemurView & femur) {
    // The label name has no exact "Left", so the side is Right and the files below carry that
    // word.
    PrepareCase(femur, work, "Zero_case_07", "Zero_case_07_right");
    femur.PostProcess("Zero_case_07", "Zero_case_07_right");
    const QString postCT = segmentation + "PostCT_case_07_Right.nii.gz";
    const QString postLabel = segmentation + "PostLabel_case_07_Right.nii.gz";
    // The script's error line as it came, and again under the failure.
    EXPECT_EQ(femur.LogLines(), (QStringList{ "Start Post-processing for ID: case_07", "  src/Ambrith.py: no femur found",
                                              "Post-processing for ID: case_07 --> Failed: python src/Ambrith.py " +
                                                postCT + " " + postLabel + " " + postLabel +
                                                ": python ended with status 1",
                                              "  src/Ambrith.py: no femur found" }));
    // The temporary CT copy has to go after a failed script too.
    EXPECT_FALSE(QFileInfo::exists(postCT));
    // The storage still holds just the two input nodes, in the order they were added.
    EXPECT_EQ(NodeNames(femur.Storage()), (QStringList{ "Zero_case_07", "Zero_case_07_right" }));
    EXPECT_FALSE(QFileInfo::exists(segmentation + "PostLabel_case_07_Right.obj"));
  });
}

TEST_F(FemurPostprocessing, AMissingSegmentationFolderIsReportedByTheFailedSave)
{
  // Unlike the tests above, this one leaves out the Segmentation folder, so saving the CT copy is
  // the first thing to fail.
  Run([&](FemurView & femur) {
    PrepareCase(femur, work, "Zero_case_07", "Zero_case_07.nii.gz_Left0");
    femur.PostProcess("Zero_case_07", "Zero_case_07.nii.gz_Left0");
    const QStringList lines = femur.LogLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Start Post-processing for ID: case_07");
    // The start of the line is fixed; the reason after the colon comes from the failed save and is
    // left open.
    EXPECT_TRUE(lines[1].startsWith("Failed to save " + work + "/case_07//Segmentation/PostCT_case_07_Left.nii.gz: "))
      << lines[1].toStdString();
    // Saving comes before the script, so a failed save must keep python from starting.
    EXPECT_TRUE(python.Calls().isEmpty());
    EXPECT_TRUE(FilesBelow(work).isEmpty());
  });
}
