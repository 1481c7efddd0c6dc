/*
 * Checks the measuring code in memory, without image files. A generated pair goes through
 * LabelMasks, which cuts both masks to the region around the label, and then through
 * MeasureOverlap. The result must equal ITK's filters on the whole images, and those must equal a
 * reference computed from the definitions. A second test checks the label and measuring regions,
 * on which the cutting rests, against worked numbers.
 */
#include "DiceMeterLabelMasks.h"
#include "DiceMeterOverlap.h"
#include "DiceMeterPairCases.h"

#include <gtest/gtest.h>

using namespace dicemeter;
using namespace dicemeter::testing;

namespace
{

class GeneratedPair : public ::testing::TestWithParam<PairCase>
{
};

TEST_P(GeneratedPair, MeasuresOnTheLabelsRegionEqualItkFiltersOnTheWholeGridAndTheirDefinitions)
{
  const PairCase & c = GetParam();
  const auto image1 = c.volume1.ToImage();
  const auto image2 = c.volume2.ToImage();
  LabelMasks masks(c.label);
  std::string message;
  ASSERT_TRUE(masks.SetFirstImage(c.volume1.Voxels(c.label), "first", message)) << message;
  ASSERT_TRUE(masks.SetSecondImage(c.volume2.Voxels(c.label), "second", message)) << message;
  ASSERT_TRUE(image1->GetLargestPossibleRegion().IsInside(masks.Region()));

  const OverlapMeasures full = MeasureWithItkFilters(image1, image2, c.label);
  const OverlapMeasures cut = MeasureOverlap(masks.First(), masks.Second());
  ExpectSameMeasures(cut, full);

  const ReferenceMeasures reference = ComputeReference(c.volume1, c.volume2, c.label);
  ASSERT_GT(reference.count1, 0u);
  ASSERT_GT(reference.count2, 0u);
  EXPECT_NEAR(full.volume1, reference.volume1, 1e-9);
  EXPECT_NEAR(full.volume2, reference.volume2, 1e-9);
  EXPECT_NEAR(full.dice, reference.dice, 1e-12);
  EXPECT_NEAR(full.hausdorffDistance, reference.hausdorffDistance, 1e-9);
  EXPECT_NEAR(full.meanContourDistance, reference.meanContourDistance, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeneratedPair, ::testing::ValuesIn(GeneratedPairs()), PairCaseName);

TEST(LabelRegion, BoundsTheLabelAndIsEmptyWithoutIt)
{
  tarvic::testing::MaskSpec grid;
  grid.size = { 20, 16, 12 };
  LabelVolume volume(grid);
  tarvic::testing::MaskSpec box;
  box.shape = tarvic::testing::MaskShape::Box;
  box.centerGiven = true;
  box.center = { 5, 9, 3 };
  box.radii = { 2, 3, 1 };
  volume.Paint(box, 7);
  box.center = { 17, 1, 10 };
  box.radii = { 0.4, 0.4, 0.4 };
  volume.Paint(box, 7);

  // The first box covers the indices 3..7, 6..12 and 2..4, the second the one voxel (17, 1, 10).
  // Together they span 3..17, 1..12 and 2..10.
  const auto region = FindLabelRegion(volume.Voxels(7));
  EXPECT_EQ(region.GetIndex(), (RegionType::IndexType{ { 3, 1, 2 } }));
  EXPECT_EQ(region.GetSize(), (RegionType::SizeType{ { 15, 12, 9 } }));
  EXPECT_EQ(FindLabelRegion(volume.Voxels(6)).GetNumberOfPixels(), 0u);
  // 263 has the low byte of 7, so a comparison in eight bits would find it.
  EXPECT_EQ(FindLabelRegion(volume.Voxels(7 + 256)).GetNumberOfPixels(), 0u);

  // Widened by the margin, and kept inside the grid where the label nears its faces.
  const auto measuring = MeasuringRegion(region, region, volume.ToImage()->GetLargestPossibleRegion());
  // With a margin of 2, x runs 1..19; y would start at -1 and z end at 12, so they are held to
  // 0..14 and 0..11.
  EXPECT_EQ(measuring.GetIndex(), (RegionType::IndexType{ { 1, 0, 0 } }));
  EXPECT_EQ(measuring.GetSize(), (RegionType::SizeType{ { 19, 15, 12 } }));
}

} // namespace
