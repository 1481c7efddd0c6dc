// The mask measures: the volume of a range of values and the boundary surface of an object value.
#include "tolvComputeVolume.h"
#include "tolvExtractMaskSurface.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace
{

template <typename TPixel>
typename itk::Image<TPixel, 3>::Pointer MakeImage(unsigned size, const std::array<double, 3> & spacing)
{
  auto image = itk::Image<TPixel, 3>::New();
  typename itk::Image<TPixel, 3>::SizeType extent;
  extent.Fill(size);
  image->SetRegions(extent);
  image->SetSpacing(spacing.data());
  image->Allocate(true);
  return image;
}

/** Sets the voxels of the box [first, last] (inclusive) to `value`. */
template <typename TImage>
void FillBox(TImage * image, const std::array<long, 3> & first, const std::array<long, 3> & last,
             typename TImage::PixelType value)
{
  for (long z = first[2]; z <= last[2]; ++z)
    for (long y = first[1]; y <= last[1]; ++y)
      for (long x = first[0]; x <= last[0]; ++x)
        image->SetPixel({ { x, y, z } }, value);
}

TEST(ComputeVolume, CountsTheRangeTimesTheVoxelVolumeAndPrintsIt)
{
  // 1000 voxels of 3 beside 200 of 2 and 100 of 4, at 0.5 x 0.5 x 2.
  auto mask = MakeImage<unsigned short>(20, { 0.5, 0.5, 2.0 });
  FillBox(mask.GetPointer(), { 0, 0, 0 }, { 9, 9, 9 }, 3);
  FillBox(mask.GetPointer(), { 10, 0, 0 }, { 11, 9, 9 }, 2);
  FillBox(mask.GetPointer(), { 12, 0, 0 }, { 12, 9, 9 }, 4);
  const struct
  {
    unsigned short lower, upper;
    double volume;
    const char * printed;
  } cases[] = {
    { 3, 3, 500, "Result: Volume = 500\n" },
    { 2, 4, 650, "Result: Volume = 650\n" },
    { 5, 9, 0, "Result: Volume = 0\n" },
    { 0, 0, (8000 - 1300) * 0.5, "Result: Volume = 3350\n" },
  };
  for (const auto & c : cases)
  {
    double volume = -1;
    testing::internal::CaptureStdout();
    const double returned = tolv::ComputeVolume(mask.GetPointer(), c.lower, c.upper, volume);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_DOUBLE_EQ(volume, c.volume) << c.lower << ".." << c.upper;
    EXPECT_DOUBLE_EQ(returned, volume);
  }

  auto small = MakeImage<unsigned char>(4, { 1.5, 1.0, 0.1 });
  FillBox(small.GetPointer(), { 0, 0, 0 }, { 3, 3, 3 }, 255);
  double volume = 0;
  testing::internal::CaptureStdout();
  tolv::ComputeVolume<unsigned char>(small.GetPointer(), 255, 255, volume);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Result: Volume = 9.6\n");
}

TEST(ExtractMaskSurface, ClosedSurfaceHalfAVoxelOutsideTheObjectInPhysicalSpace)
{
  // A box of 6 x 4 x 3 voxels beside a voxel of another value, on a grid with spacing, origin and
  // a flipped, permuted direction: the surface must follow the grid into physical space.
  auto mask = MakeImage<unsigned short>(14, { 0.5, 1.0, 2.0 });
  const double origin[3] = { 10, -5, 3 };
  mask->SetOrigin(origin);
  itk::Image<unsigned short, 3>::DirectionType direction;
  direction.Fill(0);
  direction(0, 1) = -1;
  direction(1, 0) = 1;
  direction(2, 2) = 1;
  mask->SetDirection(direction);
  FillBox(mask.GetPointer(), { 3, 4, 5 }, { 8, 7, 7 }, 7);
  mask->SetPixel({ { 11, 11, 11 } }, 6);

  const auto mesh = tolv::ExtractMaskSurface(mask.GetPointer(), 7);
  ASSERT_TRUE(mesh);
  ASSERT_GT(mesh->GetNumberOfCells(), 0u);

  // Every edge of a closed surface belongs to exactly two triangles.
  std::map<std::pair<unsigned long, unsigned long>, int> edges;
  for (auto cell = mesh->GetCells()->Begin(); cell != mesh->GetCells()->End(); ++cell)
  {
    ASSERT_EQ(cell.Value()->GetNumberOfPoints(), 3u);
    const auto * ids = cell.Value()->PointIdsBegin();
    for (int k = 0; k < 3; ++k)
    {
      const auto a = ids[k];
      const auto b = ids[(k + 1) % 3];
      ++edges[{ std::min(a, b), std::max(a, b) }];
    }
  }
  for (const auto & edge : edges)
  {
    EXPECT_EQ(edge.second, 2);
  }

  // Back in index space the surface spans the box grown by half a voxel.
  double low[3] = { 1e9, 1e9, 1e9 };
  double high[3] = { -1e9, -1e9, -1e9 };
  for (auto point = mesh->GetPoints()->Begin(); point != mesh->GetPoints()->End(); ++point)
  {
    itk::Point<double, 3> physical;
    for (unsigned d = 0; d < 3; ++d)
      physical[d] = point.Value()[d];
    itk::ContinuousIndex<double, 3> index;
    mask->TransformPhysicalPointToContinuousIndex(physical, index);
    for (unsigned d = 0; d < 3; ++d)
    {
      low[d] = std::min(low[d], index[d]);
      high[d] = std::max(high[d], index[d]);
    }
  }
  const double expectedLow[3] = { 2.5, 3.5, 4.5 };
  const double expectedHigh[3] = { 8.5, 7.5, 7.5 };
  for (unsigned d = 0; d < 3; ++d)
  {
    EXPECT_NEAR(low[d], expectedLow[d], 1e-4) << d;
    EXPECT_NEAR(high[d], expectedHigh[d], 1e-4) << d;
  }

  const auto none = tolv::ExtractMaskSurface(mask.GetPointer(), 9);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->GetNumberOfCells(), 0u);
}

} // namespace
