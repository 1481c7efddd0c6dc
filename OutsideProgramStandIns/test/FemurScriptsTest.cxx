/*
 * Runs the femur Python scripts as separate processes and checks the images and messages they
 * produce. Kestrum.py prepares a CT, Dovrel.py turns the prepared folder into a left and a right
 * label, and Ambrith.py cleans a label, so the tests call them in that order. Results on a real CT
 * are scored by their overlap with reference femurs, once as stored and once with the first axis
 * reversed. Small synthetic volumes check the cleaning voxel by voxel and the refusal of bad
 * input.
 */
#include "tarvicProgramRunner.h"

#include <itkFlipImageFilter.h>
#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageFileWriter.h>
#include <itkImageRegionConstIterator.h>
#include <itkImageRegionIteratorWithIndex.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace tarvic::testing;
namespace fs = std::filesystem;

namespace
{

using Image = itk::Image<float, 3>;
using LabelImage = itk::Image<unsigned char, 3>;

// Relative to the shared data folder; the fixture joins the two.
const fs::path TotalSegmentatorCase = "totalsegmentator/v2022_full_ct";

/** Runs "python <arguments>" the way the femur view does: from the folder that holds src/. */
ProgramRun RunScript(const std::vector<std::string> & arguments)
{
  const fs::path python = BuiltProgram("python");
  // A missing interpreter counts as a failure, unlike missing shared data, which only skips. The
  // default result is returned so that the caller can go on to its own checks.
  if (!fs::exists(python))
  {
    ADD_FAILURE() << "no " << python << ": the build found no Python 3 with numpy, scipy and nibabel";
    return {};
  }
  return RunProgram(python, arguments, BuiltProgram("FemurScripts"));
}

// ITK converts the stored pixel type to that of TImage while reading, so label files can be read
// as float images too.
template <typename TImage = Image>
typename TImage::Pointer Read(const fs::path & path)
{
  return itk::ReadImage<TImage>(path.string());
}

/** Dice coefficient of the non-zero voxels of two images on one grid; with `mirrored` the first
 *  image is read with its first axis reversed. */
double Dice(const fs::path & first, const fs::path & second, bool mirrored = false)
{
  // The loop walks the second image and looks up the first by index, so both need the same size.
  // For example, 100 and 80 labelled voxels with 60 in common give 2 * 60 / 180 = 0.67.
  auto a = Read(first);
  auto b = Read(second);
  const auto size = b->GetLargestPossibleRegion().GetSize();
  EXPECT_EQ(a->GetLargestPossibleRegion().GetSize(), size);
  std::size_t inA = 0, inB = 0, inBoth = 0;
  for (itk::ImageRegionConstIteratorWithIndex<Image> it(b, b->GetLargestPossibleRegion()); !it.IsAtEnd(); ++it)
  {
    Image::IndexType index = it.GetIndex();
    // Reverses the first axis for images whose indices start at 0: with 100 voxels, index 0 reads
    // voxel 99 and index 99 reads voxel 0.
    if (mirrored)
      index[0] = static_cast<Image::IndexValueType>(size[0]) - 1 - index[0];
    const bool x = a->GetPixel(index) != 0;
    const bool y = it.Get() != 0;
    inA += x;
    inB += y;
    inBoth += x && y;
  }
  // Two empty images score 0 rather than dividing by zero, so a segmentation that found nothing
  // cannot pass a lower bound.
  return inA + inB == 0 ? 0.0 : 2.0 * inBoth / (inA + inB);
}

/** A case folder <folder>/<name> holding <name>.nii.gz, and its path with a trailing separator as
 *  the femur view passes it. */
std::string MakeCase(const TemporaryFolder & folder, const std::string & name, const Image * ct)
{
  // The image name matters beyond this folder: it reappears in the names of the pre-processed and
  // segmented files, as in "Zero_case_07.nii.gz".
  const fs::path caseFolder = folder / name;
  fs::create_directory(caseFolder);
  itk::WriteImage(ct, (caseFolder / (name + ".nii.gz")).string());
  return caseFolder.string() + "/";
}

/** Runs the pre-processing and the segmentation with the arguments the femur view builds. */
void Segment(const std::string & dir)
{
  ProgramRun run = RunScript({ "src/Kestrum.py", dir });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("written to"), std::string::npos) << run.out;
  // Reads the Preprocessing folder that the first script filled, so the order of the two runs is
  // fixed. `dir` already ends in a separator, and the doubled ones that result count as one in a
  // path.
  run = RunScript({ "src/Dovrel.py", "--train=False", "--deploy_data_dir=" + dir + "/Preprocessing/",
                    "--deploy_output_dir=" + dir + "//Segmentation/" });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("left femur"), std::string::npos) << run.out;
}

// Fixture for the tests that need the real CT. A skip in SetUp keeps the test body from running;
// the tests on synthetic volumes use plain TEST and so run without the shared data.
class FemurScripts : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_Data = SharedDataDir() / TotalSegmentatorCase;
    if (!fs::exists(m_Data / "example_ct.nii.gz"))
      GTEST_SKIP() << "shared data absent: " << m_Data;
  }
  fs::path m_Data;
};

TEST_F(FemurScripts, SegmentTheTwoFemursOfTheRealCtOnTheirOwnSides)
{
  TemporaryFolder folder("femur");
  auto ct = Read(m_Data / "example_ct.nii.gz");
  const std::string dir = MakeCase(folder, "case_07", ct);
  Segment(dir);

  // The pre-processed CT: the same grid, intensities clipped to the bone window.
  const fs::path preprocessed = dir + "/Preprocessing/Zero_case_07.nii.gz";
  auto window = Read(preprocessed);
  EXPECT_EQ(window->GetLargestPossibleRegion(), ct->GetLargestPossibleRegion());
  // Both start far outside the expected window, so the first voxel replaces them.
  float low = 1e9, high = -1e9;
  for (itk::ImageRegionConstIterator<Image> it(window, window->GetLargestPossibleRegion()); !it.IsAtEnd(); ++it)
  {
    low = std::min(low, it.Get());
    high = std::max(high, it.Get());
  }
  // Exact equality at both ends shows that the clipping limits are reached, not merely respected:
  // an image rescaled to a narrower range would fail.
  EXPECT_EQ(low, -500.0f);
  EXPECT_EQ(high, 2500.0f);

  // The script appends the side to the full input name, extension included, which is why ".nii.gz"
  // occurs twice.
  const fs::path left = dir + "/Segmentation/Zero_case_07.nii.gz_Left0.nii.gz";
  const fs::path right = dir + "/Segmentation/Zero_case_07.nii.gz_Right0.nii.gz";
  const double leftDice = Dice(left, m_Data / "seg_femur_left.nii.gz");
  const double rightDice = Dice(right, m_Data / "seg_femur_right.nii.gz");
  EXPECT_GT(leftDice, 0.5);
  EXPECT_GT(rightDice, 0.5);
  // A label covering both femurs could still pass the checks above: with femurs of equal volume V
  // it scores 2V / (2V + V) = 0.67 against either one. Demanding almost no overlap with the
  // opposite side rules that out.
  EXPECT_LT(Dice(left, m_Data / "seg_femur_right.nii.gz"), 0.05);
  EXPECT_LT(Dice(right, m_Data / "seg_femur_left.nii.gz"), 0.05);
  std::cout << "Dice against the reference femurs: left " << leftDice << ", right " << rightDice << std::endl;

  // Post-processing as the femur view runs it: the label path twice, cleaned in place.
  const std::string segmentation = dir + "/Segmentation/";
  // Works on copies, since the script overwrites the label it is given and the segmentation output
  // should stay as it was.
  fs::copy_file(preprocessed, segmentation + "PostCT_case_07_Left.nii.gz");
  fs::copy_file(left, segmentation + "PostLabel_case_07_Left.nii.gz");
  const ProgramRun run = RunScript({ "src/Ambrith.py", segmentation + "PostCT_case_07_Left.nii.gz",
                                     segmentation + "PostLabel_case_07_Left.nii.gz",
                                     segmentation + "PostLabel_case_07_Left.nii.gz" });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_GT(Dice(segmentation + "PostLabel_case_07_Left.nii.gz", m_Data / "seg_femur_left.nii.gz"), 0.5);
}

TEST_F(FemurScripts, LeftAndRightFollowTheImageOrientationNotTheVoxelOrder)
{
  // The same CT stored with its first axis running the other way (the physical image is unchanged).
  auto flip = itk::FlipImageFilter<Image>::New();
  flip->SetInput(Read(m_Data / "example_ct.nii.gz"));
  itk::FlipImageFilter<Image>::FlipAxesArrayType axes;
  axes[0] = true;
  axes[1] = false;
  axes[2] = false;
  flip->SetFlipAxes(axes);
  // This filter flips about the origin by default, which would move the anatomy in space. With
  // that off, it adjusts origin and direction to the new voxel order, and every voxel keeps its
  // physical place.
  flip->FlipAboutOriginOff();
  flip->Update();
  TemporaryFolder folder("femur");
  const std::string dir = MakeCase(folder, "flipped", flip->GetOutput());
  Segment(dir);
  // The results lie on the flipped grid and the references on the original one, so the first image
  // is read mirrored. A script that told left from right by voxel index would swap the two labels
  // and fail here.
  EXPECT_GT(Dice(dir + "/Segmentation/Zero_flipped.nii.gz_Left0.nii.gz", m_Data / "seg_femur_left.nii.gz", true), 0.5);
  EXPECT_GT(Dice(dir + "/Segmentation/Zero_flipped.nii.gz_Right0.nii.gz", m_Data / "seg_femur_right.nii.gz", true), 0.5);
}

// A cube of background voxels. Allocate(true) sets the buffer to zero; without it the contents
// would be undefined, and callers rely on the zeros.
LabelImage::Pointer MakeLabel(unsigned size)
{
  auto label = LabelImage::New();
  label->SetRegions(LabelImage::SizeType{ { size, size, size } });
  label->Allocate(true);
  return label;
}

// Both bounds are inclusive, so 5 to 16 spans 12 voxels along each axis.
bool InBox(const LabelImage::IndexType & index, int low, int high)
{
  for (int a = 0; a < 3; ++a)
    if (index[a] < low || index[a] > high)
      return false;
  return true;
}

TEST(FemurPostProcessing, KeepsTheLargestPieceAndFillsItsHoles)
{
  TemporaryFolder folder("femur");
  auto label = MakeLabel(30);
  // The shell has 12^3 - 4^3 = 1664 voxels and the speck 2^3 = 8, so there is no doubt which piece
  // is the largest.
  for (itk::ImageRegionIteratorWithIndex<LabelImage> it(label, label->GetLargestPossibleRegion()); !it.IsAtEnd(); ++it)
  {
    const auto index = it.GetIndex();
    const bool cube = InBox(index, 5, 16) && !InBox(index, 9, 12); // a 12-voxel cube with a 4-voxel cavity
    const bool speck = InBox(index, 24, 25);                       // a small piece apart from it
    it.Set(cube || speck ? 1 : 0);
  }
  itk::WriteImage(label, (folder / "label.nii.gz").string());
  itk::WriteImage(MakeLabel(30), (folder / "ct.nii.gz").string());

  const std::string path = (folder / "label.nii.gz").string();
  // The label path serves as input and output, so the file read back below is the cleaned one.
  const ProgramRun run = RunScript({ "src/Ambrith.py", (folder / "ct.nii.gz").string(), path, path });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  auto cleaned = Read<LabelImage>(folder / "label.nii.gz");
  // Counts mismatches against the solid cube and checks once, instead of reporting up to 27000
  // voxels one by one. A surviving speck would add 8, an unfilled cavity 64.
  std::size_t wrong = 0;
  for (itk::ImageRegionConstIteratorWithIndex<LabelImage> it(cleaned, cleaned->GetLargestPossibleRegion()); !it.IsAtEnd();
       ++it)
    wrong += it.Get() != (InBox(it.GetIndex(), 5, 16) ? 1 : 0);
  EXPECT_EQ(wrong, 0u);
}

TEST(FemurScriptFailures, SayWhatIsMissingAndExitNonZero)
{
  TemporaryFolder folder("femur");
  fs::create_directory(folder / "empty");
  itk::WriteImage(MakeLabel(10), (folder / "ct10.nii.gz").string());
  itk::WriteImage(MakeLabel(12), (folder / "label12.nii.gz").string());
  itk::WriteImage(MakeLabel(10), (folder / "empty10.nii.gz").string());
  // Taken before the runs, because several cases name this file as their output and it must come
  // through unchanged.
  const std::string keptLabel = ReadText(folder / "label12.nii.gz");
  const auto at = [&](const char * name) { return (folder / name).string(); };
  struct Case
  {
    std::vector<std::string> arguments;
    const char * message;
  };
  // Each case is built to reach one particular check. The 12-voxel label differs in grid from the
  // 10-voxel CT, while the empty label shares its grid and so gets as far as the test for
  // emptiness.
  const std::vector<Case> cases = {
    { { "src/Kestrum.py", at("absent") + "/" }, "is not a folder" },
    { { "src/Kestrum.py", at("empty") + "/" }, "no NIfTI image" },
    { { "src/Kestrum.py" }, "usage" },
    { { "src/Dovrel.py", "--train=False", "--deploy_data_dir=" + at("absent"), "--deploy_output_dir=" + at("out") },
      "is not a folder" },
    { { "src/Dovrel.py", "--train=False", "--deploy_data_dir=" + at("empty"), "--deploy_output_dir=" + at("out") },
      "no NIfTI image" },
    { { "src/Dovrel.py", "--train=True", "--deploy_data_dir=" + at("empty"), "--deploy_output_dir=" + at("out") },
      "training" },
    { { "src/Dovrel.py", "--train=False" }, "required" },
    { { "src/Ambrith.py", at("absent.nii.gz"), at("label12.nii.gz"), at("label12.nii.gz") }, "does not exist" },
    { { "src/Ambrith.py", at("ct10.nii.gz"), at("absent.nii.gz"), at("absent.nii.gz") }, "does not exist" },
    { { "src/Ambrith.py", at("ct10.nii.gz"), at("label12.nii.gz"), at("label12.nii.gz") }, "not on one grid" },
    { { "src/Ambrith.py", at("ct10.nii.gz"), at("empty10.nii.gz"), at("out.nii.gz") }, "is empty" },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.arguments[0] + ": " + c.message);
    const ProgramRun run = RunScript(c.arguments);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // No earlier step creates these two paths, so finding either would mean that a refused run had
  // still produced output.
  EXPECT_FALSE(fs::exists(folder / "out"));
  EXPECT_FALSE(fs::exists(folder / "out.nii.gz"));
  EXPECT_EQ(ReadText(folder / "label12.nii.gz"), keptLabel);
}

} // namespace
