// Real masks: two segmentations of one organ from two models on one CT grid (3 mm voxels), one
// stored as float64 and one as uint8; the femurs are cut by the first slice of the image.
#include "MaskAveragerTestFiles.h"

#include <gtest/gtest.h>

using namespace maskaveragertest;
using tarvic::testing::ProgramRun;
namespace fs = std::filesystem;

namespace
{

struct RealPair
{
  const char * organ;
  std::size_t segVoxels;  // voxels of label 1 in the float64 mask
  std::size_t fastVoxels; // and in the uint8 mask
};

void PrintTo(const RealPair & pair, std::ostream * out)
{
  *out << pair.organ;
}

class MaskAveragerRealData : public ::testing::TestWithParam<RealPair>
{
};

TEST_P(MaskAveragerRealData, RunsToASoundAverage)
{
  const RealPair & pair = GetParam();
  const fs::path folder = tarvic::testing::SharedDataDir() / "totalsegmentator" / "v2022_full_ct";
  const fs::path seg = folder / ("seg_" + std::string(pair.organ) + ".nii.gz");
  const fs::path fast = folder / ("fast_" + std::string(pair.organ) + ".nii.gz");
  if (!fs::exists(seg) || !fs::exists(fast))
  {
    GTEST_SKIP() << "no real data in " << folder;
  }
  Population population;
  population.AddEntry("seg", seg);
  population.AddEntry("fast", fast);
  population.WriteList();
  const ProgramRun run = population.Run();
  ASSERT_EQ(run.exitStatus, 0) << run.err;

  constexpr double voxelVolume = 27; // 3 x 3 x 3 mm
  const auto volumeLine = [](std::size_t voxels) { return "Result: Volume = " + std::to_string(voxels * 27) + "\n"; };
  EXPECT_NE(run.out.find(volumeLine(pair.segVoxels) + volumeLine(pair.fastVoxels)), std::string::npos) << run.out;

  const double meanVolume = 0.5 * static_cast<double>(pair.segVoxels + pair.fastVoxels) * voxelVolume;
  for (const std::string id : { "seg", "fast" })
  {
    const auto cropped = ReadMask(population.Output(id + "_Cropped.nii.gz"));
    ASSERT_TRUE(cropped);
    EXPECT_NEAR(VolumeOf(cropped, Inside), meanVolume, 0.03 * meanVolume) << id;
    EXPECT_FALSE(TouchesGridBorder(cropped, Inside)) << id;
    EXPECT_EQ(OpenEdges(ReadSurface(population.Output(id + "_AlignedMesh.vtk"))), 0u) << id;
  }
  ExpectMajorityVotes(population);

  // Two segmentations of one organ lie on each other once aligned; with two subjects a tie is
  // inside, so their average is their union.
  const std::string last = "_Iter" + std::to_string(Rounds - 1);
  const auto segAligned = ReadMask(population.Output("seg" + last + "_AlignedMask.nii.gz"));
  const auto fastAligned = ReadMask(population.Output("fast" + last + "_AlignedMask.nii.gz"));
  const auto average = ReadMask(population.Output(last + "_AverageImage.nii.gz"));
  ASSERT_TRUE(segAligned && fastAligned && average);
  std::size_t both = 0;
  for (std::size_t i = 0; i < segAligned->GetBufferedRegion().GetNumberOfPixels(); ++i)
  {
    both += segAligned->GetBufferPointer()[i] == Inside && fastAligned->GetBufferPointer()[i] == Inside ? 1 : 0;
  }
  const double dice = 2.0 * static_cast<double>(both) /
                      static_cast<double>(CountValue(segAligned, Inside) + CountValue(fastAligned, Inside));
  EXPECT_GT(dice, 0.8);
  EXPECT_GE(VolumeOf(average, Inside), VolumeOf(segAligned, Inside));
  EXPECT_LT(VolumeOf(average, Inside), 1.3 * meanVolume);

  // The surface of so small an object (about 10 voxels across its radius) encloses up to 13% more
  // than the average; it must be closed and lie on the average.
  ExpectSmoothSurfaceOfTheAverage(population, 0.15);
  double bounds[6];
  ReadSurface(population.Output("SmoothAverageSurface.vtk"))->GetBounds(bounds);
  double low[3] = { 1e30, 1e30, 1e30 };
  double high[3] = { -1e30, -1e30, -1e30 };
  const auto size = average->GetLargestPossibleRegion().GetSize();
  for (std::size_t i = 0; i < average->GetBufferedRegion().GetNumberOfPixels(); ++i)
  {
    if (average->GetBufferPointer()[i] != Inside)
      continue;
    const MaskImage::IndexType index = { { static_cast<long>(i % size[0]), static_cast<long>(i / size[0] % size[1]),
                                           static_cast<long>(i / size[0] / size[1]) } };
    MaskImage::PointType point;
    average->TransformIndexToPhysicalPoint(index, point);
    for (unsigned d = 0; d < 3; ++d)
    {
      low[d] = std::min(low[d], point[d]);
      high[d] = std::max(high[d], point[d]);
    }
  }
  for (unsigned d = 0; d < 3; ++d)
  {
    EXPECT_NEAR(bounds[2 * d], low[d], 2 * 3.0) << d;
    EXPECT_NEAR(bounds[2 * d + 1], high[d], 2 * 3.0) << d;
  }
}

INSTANTIATE_TEST_SUITE_P(TotalSegmentator, MaskAveragerRealData,
                         ::testing::Values(RealPair{ "kidney_left", 5144, 5133 }, RealPair{ "femur_left", 2267, 2372 }),
                         [](const auto & info) { return std::string(info.param.organ); });

} // namespace
