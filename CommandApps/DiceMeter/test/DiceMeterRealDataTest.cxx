// DiceMeter on real segmentations: two models' masks of six structures of one CT, compared with
// plastimatch, and a real multi-label map.
#include "DiceMeterLabelMasks.h"
#include "DiceMeterOverlap.h"
#include "DiceMeterTestVolumes.h"
#include "tarvicProgramRunner.h"
#include "tolvImageFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>

#include <unistd.h>

using namespace dicemeter;
using namespace dicemeter::testing;
using namespace tarvic::testing;
namespace fs = std::filesystem;

namespace
{

// Tries the PATH folders in order and returns the first entry that may be executed, or an empty
// path if there is none. An unset PATH counts as an empty list, since a null pointer must not
// reach the stream, and empty entries are skipped.
fs::path FindOnPath(const std::string & name)
{
  const char * path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':'))
  {
    const fs::path candidate = fs::path(folder) / name;
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
    {
      return candidate;
    }
  }
  return {};
}

// Splits the text at commas and drops the first three fields, so index 0 is the fourth field:
// "a,b,c,10,20,0.5,1,2" gives {10, 20, 0.5, 1, 2}. A field after the third that does not start
// with a number makes std::stod throw.
std::vector<double> ResultFields(const std::string & text)
{
  std::vector<double> values;
  std::stringstream in(text);
  std::string field;
  for (int n = 0; std::getline(in, field, ','); ++n)
  {
    if (n >= 3)
    {
      values.push_back(std::stod(field));
    }
  }
  return values;
}

/** A figure of plastimatch's report, such as "TP:" or "Hausdorff distance =". */
double PlastimatchFigure(const std::string & report, const std::string & key)
{
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line))
  {
    // Searching backwards from position 0 can match only at the start of the line, so a key
    // further along a line is not taken.
    if (line.rfind(key, 0) == 0)
    {
      // std::stod skips the blanks after the key and ignores whatever follows the number.
      return std::stod(line.substr(key.size()));
    }
  }
  // Records the failure without ending the test. The NaN then fails the caller's EXPECT_NEAR as
  // well, as no comparison with NaN holds.
  ADD_FAILURE() << "no \"" << key << "\" in plastimatch's report:\n" << report;
  return NAN;
}

LabelVoxels Read(const fs::path & path, unsigned short label)
{
  LabelVoxels voxels;
  std::string message;
  // ASSERT_ macros return without a value and cannot be used here, so a failed read is only
  // recorded and callers check the grid before they use it.
  EXPECT_EQ(ReadImage(path.string(), label, voxels, message), 0) << message;
  return voxels;
}

/** The label's voxels over the whole grid (the label where the file holds it, 0 elsewhere). */
LabelImageType::Pointer ReadWhole(const fs::path & path, unsigned short label)
{
  LabelImageType::Pointer image;
  std::string reason;
  // As in Read, a failure does not stop the test; callers assert that the pointer is set.
  EXPECT_TRUE(tolv::ReadValueMask<LabelImageType>(path.string(), tolv::ImageGridNeed::Volume, label, image, reason))
    << reason;
  return image;
}

fs::path FullCtFolder()
{
  return SharedDataDir() / "totalsegmentator" / "v2022_full_ct";
}

// The parameter is a structure's name, from which both paths are built: "liver" gives
// seg_liver.nii.gz and fast_liver.nii.gz.
class RealPair : public ::testing::TestWithParam<const char *>
{
protected:
  void SetUp() override
  {
    m_Reference = FullCtFolder() / (std::string("seg_") + GetParam() + ".nii.gz");
    m_Test = FullCtFolder() / (std::string("fast_") + GetParam() + ".nii.gz");
    if (!fs::exists(m_Reference) || !fs::exists(m_Test))
    {
      // Skipping in SetUp also keeps the test body from running, so the bodies may take both files
      // as present.
      GTEST_SKIP() << "real data not found in " << FullCtFolder();
    }
  }

  fs::path m_Reference;
  fs::path m_Test;
};

// Runs both programs on the same two files and derives volumes and Dice from plastimatch's voxel
// counts. Missing data skips the test, but a missing plastimatch fails it.
TEST_P(RealPair, AgreesWithPlastimatch)
{
  const fs::path plastimatch = FindOnPath("plastimatch");
  ASSERT_FALSE(plastimatch.empty()) << "plastimatch is a test dependency: run scripts/install-deps.sh";
  TemporaryFolder folder("dicemeter-real");
  // The output name is relative, so the program has to run in the temporary folder where the
  // result is read back.
  const auto ours = RunProgram(BuiltProgram("DiceMeter"), { m_Reference, m_Test, "out.txt" }, folder.Path());
  ASSERT_EQ(ours.exitStatus, 0) << ours.err;
  const auto theirs = RunProgram(plastimatch, { "dice", "--all", m_Reference, m_Test }, folder.Path());
  ASSERT_EQ(theirs.exitStatus, 0) << theirs.err;

  const std::vector<double> fields = ResultFields(ReadText(folder / "out.txt"));
  ASSERT_EQ(fields.size(), 5u);
  const double tp = PlastimatchFigure(theirs.out, "TP:");
  const double fn = PlastimatchFigure(theirs.out, "FN:");
  const double fp = PlastimatchFigure(theirs.out, "FP:");
  // Turns voxel counts into volumes, 27 per voxel; it holds only for images with a spacing of 3
  // along each axis.
  const double voxelVolume = 3.0 * 3.0 * 3.0;
  // TP + FN is the whole reference mask and TP + FP the whole test mask. With TP 90, FN 10 and FP
  // 20 the volumes are 2700 and 2970, and Dice is 180 / 210 = 0.857. The volume tolerance is
  // relative, 0.0135 for 2700.
  EXPECT_NEAR(fields[0], (tp + fn) * voxelVolume, 5e-6 * fields[0]);
  EXPECT_NEAR(fields[1], (tp + fp) * voxelVolume, 5e-6 * fields[1]);
  EXPECT_NEAR(fields[2], 2 * tp / (2 * tp + fn + fp), 1e-6);
  EXPECT_NEAR(fields[2], PlastimatchFigure(theirs.out, "DICE:"), 1e-6);
  // plastimatch's "Hausdorff distance" is the same voxel-set measure; within one voxel diagonal.
  EXPECT_NEAR(fields[4], PlastimatchFigure(theirs.out, "Hausdorff distance ="), 3.0 * std::sqrt(3.0));
}

// Measures on masks limited to a region around the labels and expects the same results as ITK's
// filters give on the full images, so limiting the region must not change a measure.
TEST_P(RealPair, MeasuresAroundTheLabelsEqualItkFiltersOnTheWholeGrid)
{
  const auto voxels1 = Read(m_Reference, 1);
  const auto voxels2 = Read(m_Test, 1);
  // The grid is dereferenced below, and a failed Read has not ended the test.
  ASSERT_TRUE(voxels1.grid && voxels2.grid);
  LabelMasks masks(1);
  std::string message;
  ASSERT_TRUE(masks.SetFirstImage(voxels1, m_Reference.string(), message)) << message;
  ASSERT_TRUE(masks.SetSecondImage(voxels2, m_Test.string(), message)) << message;
  const auto whole = voxels1.grid->GetLargestPossibleRegion();
  // Keeps the comparison meaningful: if the region were nearly the whole grid, both sides would
  // measure much the same images.
  EXPECT_LT(masks.Region().GetNumberOfPixels(), whole.GetNumberOfPixels() / 2);

  const auto image1 = ReadWhole(m_Reference, 1);
  const auto image2 = ReadWhole(m_Test, 1);
  ASSERT_TRUE(image1 && image2);
  ExpectSameMeasures(MeasureOverlap(masks.First(), masks.Second()), MeasureWithItkFilters(image1, image2, 1));
}

// Each name runs both RealPair tests, which makes twelve in all.
INSTANTIATE_TEST_SUITE_P(Structures, RealPair,
                         ::testing::Values("femur_left", "femur_right", "hip_left", "kidney_left", "liver", "vertebrae_L3"));

TEST(RealLabelMap, OneLabelOfAMultiLabelMapIsCompared)
{
  const fs::path folder = SharedDataDir() / "totalsegmentator" / "head_small_ct";
  const fs::path normal = folder / "example_seg.nii.gz";
  const fs::path fast = folder / "example_seg_fast.nii.gz";
  if (!fs::exists(normal) || !fs::exists(fast))
  {
    GTEST_SKIP() << "real data not found in " << folder;
  }
  // The liver (label 5), counted voxel by voxel.
  const auto image1 = ReadWhole(normal, 5);
  const auto image2 = ReadWhole(fast, 5);
  ASSERT_TRUE(image1 && image2);
  // Both buffers are walked with the first image's voxel count, so the two maps must have grids of
  // the same size.
  const std::size_t voxels = image1->GetLargestPossibleRegion().GetNumberOfPixels();
  std::size_t count1 = 0, count2 = 0, common = 0;
  for (std::size_t n = 0; n < voxels; ++n)
  {
    const bool in1 = image1->GetBufferPointer()[n] == 5;
    const bool in2 = image2->GetBufferPointer()[n] == 5;
    count1 += in1;
    count2 += in2;
    common += in1 && in2;
  }
  // The tool refuses a label that one image lacks, as the last part of this test shows; this also
  // keeps the Dice divisor above zero.
  ASSERT_GT(count1, 0u);
  const double voxelVolume = 27.0;

  TemporaryFolder work("dicemeter-real");
  const auto run = RunProgram(BuiltProgram("DiceMeter"), { normal, fast, "out.txt", "--label", "5" }, work.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::vector<double> fields = ResultFields(ReadText(work / "out.txt"));
  ASSERT_EQ(fields.size(), 5u);
  EXPECT_NEAR(fields[0], double(count1) * voxelVolume, 5e-6 * fields[0]);
  EXPECT_NEAR(fields[1], double(count2) * voxelVolume, 5e-6 * fields[1]);
  EXPECT_NEAR(fields[2], 2.0 * double(common) / double(count1 + count2), 1e-6);

  // Label 13 has one voxel in the normal model's map and none in the fast model's.
  const auto absent = RunProgram(BuiltProgram("DiceMeter"), { normal, fast, "out.txt", "--label", "13" }, work.Path());
  EXPECT_EQ(absent.exitStatus, 1);
  EXPECT_NE(absent.err.find("label 13 is absent from \"" + fast.string() + "\""), std::string::npos) << absent.err;
  // The folder still holds out.txt from the run above, so the check is on what this run wrote and
  // not on whether the file exists.
  EXPECT_TRUE(absent.filesWritten.empty());
}

} // namespace
