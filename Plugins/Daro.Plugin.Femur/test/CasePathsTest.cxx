// Case IDs, sides and the paths and script arguments of the femur view.
#include "daroFemurCasePaths.h"

#include <gtest/gtest.h>

using namespace daro;

// Checks the string rules that turn node names into case IDs, sides, file paths and script
// arguments; no workbench, storage or disk is needed. A name is cut at underscores and dots, its
// second and third parts make the ID, and the label name alone gives the side. ID and side then go
// into the path objects, which also build the argument lists for the scripts. The expected strings
// are exact, so a change in how pieces are joined shows here first.
TEST(FemurCasePaths, CaseIdIsTheSecondAndThirdPartOrNothing)
{
  const struct
  {
    const char * name;
    const char * id;
  } cases[] = {
    { "Zero_case_07", "case_07" },
    { "Zero_case_07.nii.gz_Left0", "case_07" },
    { "Zero_A_B", "A_B" },
    { "PostLabel_case_07_Left", "case_07" },
    { "a..b", "_b" }, // empty parts count
    { "Zero_case.07", "case_07" },
    { "Zero_ct", "" }, // fewer than three parts: no ID
    { "ct", "" },
    { "", "" },
  };
  for (const auto & c : cases)
  {
    EXPECT_EQ(FemurCaseId(c.name), c.id) << c.name;
  }
}

TEST(FemurCasePaths, SideIsLeftOnlyForTheExactWordInTheLabelName)
{
  // Left needs the exact capitalised word somewhere in the name. Everything else falls back to
  // Right, even the "left" and "LEFT" below.
  EXPECT_EQ(FemurSide("Zero_case_07.nii.gz_Left0"), "Left");
  EXPECT_EQ(FemurSide("Zero_case_07.nii.gz_Right0"), "Right");
  EXPECT_EQ(FemurSide("Zero_case_07_left"), "Right");
  EXPECT_EQ(FemurSide("LEFT"), "Right");
}

TEST(FemurCasePaths, PiecesAreJoinedAsTheyAreWithTheirDoubledSeparators)
{
  // The folder passed as dir already ends in a slash and the next piece starts with one, which
  // gives the double slash.
  const FemurSegmentationPaths segmentation("D:/work", "case_07");
  EXPECT_EQ(segmentation.caseFolder, "D:/work/case_07");
  EXPECT_EQ(segmentation.image, "D:/work/case_07/case_07.nii.gz");
  EXPECT_EQ(segmentation.dir, "D:/work/case_07/");
  EXPECT_EQ(segmentation.preprocessedCT, "D:/work/case_07//Preprocessing/Zero_case_07.nii.gz");
  EXPECT_EQ(segmentation.leftLabel, "D:/work/case_07//Segmentation/Zero_case_07.nii.gz_Left0.nii.gz");
  EXPECT_EQ(segmentation.rightLabel, "D:/work/case_07//Segmentation/Zero_case_07.nii.gz_Right0.nii.gz");
  EXPECT_EQ(segmentation.PreprocessingArguments(), (QStringList{ "src/Kestrum.py", "D:/work/case_07/" }));
  EXPECT_EQ(segmentation.SegmentationArguments(),
            (QStringList{ "src/Dovrel.py", "--train=False", "--deploy_data_dir=D:/work/case_07//Preprocessing/",
                          "--deploy_output_dir=D:/work/case_07///Segmentation/" }));

  // The ID comes from the CT name and the side from the label name, so both names are needed to
  // build one set of paths.
  const FemurPostprocessingPaths post("D:/work", FemurCaseId("Zero_case_07"), "Zero_case_07.nii.gz_Left0");
  EXPECT_EQ(post.caseDir, "D:/work/case_07/");
  EXPECT_EQ(post.surfaceName, "PostLabel_case_07_Left");
  EXPECT_EQ(post.obj, "D:/work/case_07//Segmentation/PostLabel_case_07_Left.obj");
  EXPECT_EQ(post.stl, "D:/work/case_07//Segmentation/PostLabel_case_07_Left.stl");
  EXPECT_EQ(post.PostprocessingArguments(),
            (QStringList{ "src/Ambrith.py", "D:/work/case_07//Segmentation/PostCT_case_07_Left.nii.gz",
                          "D:/work/case_07//Segmentation/PostLabel_case_07_Left.nii.gz",
                          "D:/work/case_07//Segmentation/PostLabel_case_07_Left.nii.gz" }));
}
