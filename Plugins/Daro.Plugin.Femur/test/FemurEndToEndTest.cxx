// The femur view end to end with the stand-in femur scripts on a real CT: segmentation, then
// post-processing of the left label with its surface export.
#include "FemurViewTesting.h"

#include "orvaIOUtil.h"
#include "orvaSurface.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <vtkPolyData.h>

#include <gtest/gtest.h>

using namespace femurtesting;
using tarvic::testing::FrameworkRun;
using tarvic::testing::RunWorkbench;
using tarvic::testing::TemporaryFolder;

// Drives the view through one whole case on a real CT: load, choose a folder, segment,
// post-process, then look at the nodes and files that result. The log box is the main witness for
// the order of steps, the data storage for what was loaded, and the case folder for what was
// written. Post-processing takes the nodes that the segmentation loaded, so the two halves cannot
// be swapped or run alone. Without the shared CT the test is skipped, but without a usable Python
// it fails.
TEST(FemurEndToEnd, SegmentsARealCtAndExportsTheLeftFemursSurface)
{
  const std::filesystem::path ct = tarvic::testing::SharedDataDir() / "totalsegmentator/v2022_full_ct/example_ct.nii.gz";
  if (!std::filesystem::exists(ct))
  {
    GTEST_SKIP() << "shared data absent: " << ct;
  }
  ASSERT_TRUE(std::filesystem::exists(tarvic::testing::BuiltProgram("python")))
    << "the build found no Python 3 with numpy, scipy and nibabel for the femur scripts";

  TemporaryFolder folder("femur");
  // The blank in the folder name is carried into the paths handed to the scripts, so an argument
  // split at blanks would show up here.
  const QString work = QString::fromStdString((folder / "work dir").string());
  QDir().mkpath(work);
  FrameworkRun run(FemurPlugins());
  FemurAdvisor advisor;
  RunWorkbench(
    advisor,
    [&](sylv::IWorkbench * workbench) {
      FemurView femur(workbench);
      orva::DataStorage * storage = femur.Storage();
      const orva::DataStorage::SetOfObjects::Pointer loaded = orva::IOUtil::Load(ct.string(), storage);
      ASSERT_EQ(loaded->Size(), 1u);
      const orva::DataNode::Pointer image = loaded->ElementAt(0);
      femur.Select({ image });
      femur.ChooseDirectory(work);
      FemurView::Click(femur.segmentation);

      // Each script's lines come under the line that started it.
      const QString dir = work + "/example_ct/";
      // The first line reports the chosen directory and is dropped here; the indexes below count
      // from the line after it.
      const QStringList log = femur.LogLines().mid(1);
      // Nine lines are three before preprocessing, one from its script, two between the steps, two
      // from the segmentation script and one at the end. The assertion must stop the test before a
      // shorter list is indexed.
      ASSERT_EQ(log.size(), 9) << log.join('\n').toStdString();
      EXPECT_EQ(log.mid(0, 3), (QStringList{ "Create a working directory: " + work + "/example_ct",
                                             "Save input image in working directory: " + dir + "example_ct.nii.gz",
                                             "Start preprocessing : " + dir }));
      // Just the start of a script's own line is compared, because the rest depends on the image.
      EXPECT_TRUE(log[3].startsWith("  Kestrum: example_ct.nii.gz: ")) << log[3].toStdString();
      EXPECT_EQ(log.mid(4, 2), (QStringList{ "Preprocessing : " + dir + " --> Done", "Start segmentation : " + dir }));
      EXPECT_TRUE(log[6].startsWith("  Dovrel: Zero_example_ct.nii.gz: left femur")) << log[6].toStdString();
      EXPECT_TRUE(log[7].startsWith("  Dovrel: Zero_example_ct.nii.gz: right femur")) << log[7].toStdString();
      EXPECT_EQ(log[8], "Segmentation : " + dir + " --> Done");
      EXPECT_EQ(NodeNames(storage), (QStringList{ "example_ct", "Zero_example_ct", "Zero_example_ct.nii.gz_Left0",
                                                  "Zero_example_ct.nii.gz_Right0" }));
      const orva::DataStorage::SetOfObjects::ConstPointer all = storage->GetAll();
      // Up to this point the storage holds the CT and the three results, and each must carry image
      // data; the surface comes with post-processing.
      for (const orva::DataNode::Pointer & node : *all)
      {
        EXPECT_TRUE(dynamic_cast<orva::Image *>(node->GetData())) << node->GetName();
      }
      EXPECT_FALSE(image->IsVisible());

      // The boxes list what the segmentation loaded without a change of the selection.
      EXPECT_EQ(FemurView::Items(femur.label), NodeNames(storage));
      femur.PostProcess("Zero_example_ct", "Zero_example_ct.nii.gz_Left0");
      const QStringList post = femur.LogLines();
      ASSERT_EQ(post.size(), 3);
      EXPECT_EQ(post[0], "Start Post-processing for ID: example_ct");
      EXPECT_TRUE(post[1].startsWith("  Ambrith: ")) << post[1].toStdString();
      EXPECT_EQ(post[2], "End Post-processing for ID: example_ct");

      const QString segmentation = dir + "/Segmentation/";
      // The CT copy saved for the script is temporary and must be gone once the step has ended.
      EXPECT_FALSE(QFileInfo::exists(segmentation + "PostCT_example_ct_Left.nii.gz"));
      // Label and surface nodes share this name, so the cast two lines down checks that the lookup
      // gave the image and not the surface.
      const orva::DataNode * label = storage->GetNamedNode("PostLabel_example_ct_Left");
      ASSERT_TRUE(label);
      ASSERT_TRUE(dynamic_cast<const orva::Image *>(label->GetData()));
      const orva::DataStorage::SetOfObjects::ConstPointer under = storage->GetDerivations(label);
      ASSERT_EQ(under->Size(), 1u);
      const orva::DataNode::Pointer surfaceNode = under->ElementAt(0);
      auto * surface = dynamic_cast<orva::Surface *>(surfaceNode->GetData());
      ASSERT_TRUE(surface);
      // The start values differ from the expected ones, so a getter that leaves them untouched
      // cannot pass.
      int layer = 0;
      bool isSurface = false;
      std::string name;
      EXPECT_TRUE(surfaceNode->GetIntProperty("layer", layer));
      EXPECT_EQ(layer, 1);
      EXPECT_TRUE(surfaceNode->GetBoolProperty("Surface", isSurface));
      EXPECT_TRUE(isSurface);
      EXPECT_TRUE(surfaceNode->GetStringProperty("name", name));
      EXPECT_EQ(name, "PostLabel_example_ct_Left");
      EXPECT_TRUE(surfaceNode->IsVisible());

      // A femur-sized closed surface, written in the view's OBJ text and as ASCII STL.
      vtkPolyData * polyData = surface->GetVtkPolyData(0);
      ASSERT_TRUE(polyData);
      EXPECT_GT(polyData->GetNumberOfPolys(), 1000);
      double bounds[6];
      polyData->GetBounds(bounds);
      // VTK orders bounds as xmin, xmax, ymin, ymax, zmin, zmax, so this difference is the extent
      // along z.
      EXPECT_GT(bounds[5] - bounds[4], 50.0); // mm along the leg
      // Six lines cover the four header lines and the first two after them; obj[4] is the first
      // point.
      const QStringList obj = FirstLines(segmentation + "PostLabel_example_ct_Left.obj", 6);
      EXPECT_EQ(obj.mid(0, 4), (QStringList{ "# wavefront obj file written by the visualization toolkit", "",
                                             "mtllib NONE", "" }));
      ASSERT_EQ(obj.size(), 6);
      EXPECT_TRUE(QRegularExpression("^v -?[0-9.e+-]+ -?[0-9.e+-]+ -?[0-9.e+-]+$").match(obj[4]).hasMatch()) << obj[4].toStdString();
      double first[3];
      polyData->GetPoint(0, first);
      // The writer puts points in id order with six significant digits, so point 0 must be the
      // first v line. A coordinate of 123.456789 would read 123.457 on both sides.
      EXPECT_EQ(obj[4], QString("v %1 %2 %3").arg(first[0], 0, 'g', 6).arg(first[1], 0, 'g', 6).arg(first[2], 0, 'g', 6));
      const QStringList stl = FirstLines(segmentation + "PostLabel_example_ct_Left.stl", 2);
      ASSERT_EQ(stl.size(), 2);
      EXPECT_TRUE(stl[0].startsWith("solid"));
      EXPECT_TRUE(stl[1].trimmed().startsWith("facet normal"));
    },
    600000);
}
