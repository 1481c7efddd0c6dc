// The pieces of the average, tested without running the program: reading masks of any pixel
// type, cropping with a margin, scaling to a volume and the voxel-wise mean.
#include "MaskAveragerCropAndScale.h"
#include "MaskAveragerMaskFiles.h"
#include "MaskAveragerTestFiles.h"
#include "MaskAveragerVoxelMean.h"

#include "tarvicImageOnGrid.h"

#include <itkImageFileWriter.h>
#include <itkImagePCAShapeModelEstimator.h>
#include <itkVectorImage.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>

using namespace maskaverager;
using namespace maskaveragertest;
using tarvic::testing::MaskSpec;
namespace fs = std::filesystem;

namespace
{

// Writes the fixture and reads it back through `ReadObjectMask`, so the tests work on what the
// reader delivers. A failed read is recorded but does not stop the test, so callers must assert
// the returned pointer before they use it.
MaskImageType::Pointer ReadFixture(const MaskSpec & spec, const fs::path & path)
{
  tarvic::testing::WriteMask(spec, path);
  MaskImageType::Pointer mask;
  std::string message;
  EXPECT_TRUE(ReadObjectMask<MaskImageType>(path.string(), static_cast<unsigned>(spec.value), mask, message)) << message;
  return mask;
}

/** Centroid and extent (first and last index) of the voxels of `value`, per axis. */
struct Extent
{
  double centroid[3] = { 0, 0, 0 };
  // The limits start reversed, so the first matching voxel replaces both; if none matches, `first`
  // stays above `last`.
  long first[3] = { 1 << 30, 1 << 30, 1 << 30 };
  long last[3] = { -1, -1, -1 };
};

Extent ExtentOf(const MaskImageType * image, unsigned char value)
{
  Extent extent;
  std::size_t count = 0;
  const auto size = image->GetLargestPossibleRegion().GetSize();
  const unsigned char * voxel = image->GetBufferPointer();
  for (long z = 0; z < static_cast<long>(size[2]); ++z)
    for (long y = 0; y < static_cast<long>(size[1]); ++y)
      for (long x = 0; x < static_cast<long>(size[0]); ++x, ++voxel)
      {
        if (*voxel != value)
          continue;
        const long at[3] = { x, y, z };
        for (unsigned d = 0; d < 3; ++d)
        {
          extent.centroid[d] += static_cast<double>(at[d]);
          extent.first[d] = std::min(extent.first[d], at[d]);
          extent.last[d] = std::max(extent.last[d], at[d]);
        }
        ++count;
      }
  // Needs at least one voxel of `value`: with none, this divides zero by zero.
  for (double & c : extent.centroid)
    c /= static_cast<double>(count);
  return extent;
}

TEST(CropImage, KeepsAFullMarginOfBackgroundAlsoWhereTheObjectTouchesTheBorder)
{
  // Cut by the first slice along z and by the last column along x, on an anisotropic, turned grid.
  tarvic::testing::TemporaryFolder folder("crop");
  MaskSpec spec = Ellipsoid({ 9, 6, 7 }, 0, { 10, 0, -16.5 }, 36);
  spec.spacing = { 0.8, 1.0, 1.5 };
  spec.direction = { 0, 1, 0, -1, 0, 0, 0, 0, 1 };
  spec.origin = { 4, -7, 2 };
  spec.center = spec.VoxelCentre(31, 18, 1);
  spec.value = 3;
  const auto mask = ReadFixture(spec, folder / "m.nrrd");
  ASSERT_TRUE(mask);
  const Extent object = ExtentOf(mask, 3);
  // These two checks guard the fixture itself. If the object did not reach the first slice and the
  // last column, the test would pass without trying the border case.
  ASSERT_EQ(object.first[2], 0);
  ASSERT_EQ(object.last[0], 35);

  const auto box = BoundingBoxOfValue(mask.GetPointer(), 3, CropMargin);
  for (unsigned d = 0; d < 3; ++d)
  {
    // The box may leave the image: with the object starting at slice 0, its z index is
    // -CropMargin. An object from index 0 to 9 gives a length of 10 plus two margins.
    EXPECT_EQ(box.GetIndex(d), object.first[d] - CropMargin) << d;
    EXPECT_EQ(static_cast<long>(box.GetSize(d)), object.last[d] - object.first[d] + 1 + 2 * CropMargin) << d;
  }
  const auto cropped = CropImage(mask.GetPointer(), box, 3, 100);
  // The voxels of value 3 come out as 100 with none lost at the cut sides. The next check shows
  // that the crop holds nothing but 100 and 0, so the padding is background too.
  EXPECT_EQ(CountValue(cropped, 100), spec.CountObjectVoxels());
  EXPECT_EQ(CountValue(cropped, 100) + CountValue(cropped, 0), cropped->GetLargestPossibleRegion().GetNumberOfPixels());
  const Extent inCrop = ExtentOf(cropped, 100);
  for (unsigned d = 0; d < 3; ++d)
  {
    // Indices in the crop count from its own corner, so the object begins exactly at the margin.
    // The origin is reset to zero while spacing and direction are kept.
    EXPECT_EQ(inCrop.first[d], CropMargin) << d;
    EXPECT_EQ(inCrop.last[d], static_cast<long>(box.GetSize(d)) - 1 - CropMargin) << d;
    EXPECT_EQ(cropped->GetOrigin()[d], 0.0);
    EXPECT_EQ(cropped->GetSpacing()[d], mask->GetSpacing()[d]);
  }
  EXPECT_EQ(cropped->GetDirection(), mask->GetDirection());

  // A value that does not occur gives a box without voxels, which a caller can test for before
  // cropping.
  auto empty = tarvic::testing::MakeImageOnGrid<MaskImageType>(spec);
  empty->FillBuffer(0);
  EXPECT_EQ(BoundingBoxOfValue(empty.GetPointer(), 3, CropMargin).GetNumberOfPixels(), 0u);
}

TEST(ScaleToVolume, HoldsTheTargetVolumeAndScalesTheShapeAboutTheFirstVoxel)
{
  tarvic::testing::TemporaryFolder folder("scale");
  const auto mask = ReadFixture(Ellipsoid({ 14, 10, 8 }, -20), folder / "m.nii.gz");
  ASSERT_TRUE(mask);
  const auto cropped = CropImage(mask.GetPointer(), BoundingBoxOfValue(mask.GetPointer(), 1, CropMargin), 1, 100);
  const std::size_t volume = CountValue(cropped, 100);
  const Extent original = ExtentOf(cropped, 100);

  // Nearest-neighbour or thresholded linear sampling of the mask itself would miss factors close
  // to 1 by whole slices; the count must be met exactly for every factor.
  for (const double ratio : { 0.5, 0.85, 0.92, 0.97, 1.0, 1.03, 1.1, 1.3, 2.0 })
  {
    // The target is a whole number of voxels, and the factor is computed from that rounded count
    // rather than from `ratio`, so both arguments of `ScaleToVolume` agree.
    const auto target = static_cast<std::size_t>(std::llround(ratio * static_cast<double>(volume)));
    const double factor = VolumeScaleFactor(static_cast<double>(volume), static_cast<double>(target));
    const auto scaled = ScaleToVolume(cropped.GetPointer(), factor, target, 100);
    EXPECT_EQ(CountValue(scaled, 100), target) << ratio;
    const Extent extent = ExtentOf(scaled, 100);
    const auto size = scaled->GetLargestPossibleRegion().GetSize();
    for (unsigned d = 0; d < 3; ++d)
    {
      // Index 0 is the fixed point, so the centroid moves with the factor: at a factor of 1.26
      // (twice the volume), a centroid at 20 goes to about 25.2. Scaling about the object's centre
      // would leave it at 20 and fail here.
      EXPECT_NEAR(extent.centroid[d], factor * original.centroid[d], 0.25) << ratio << " axis " << d;
      // Both ends of the object fall on whole voxels, so its length may differ from the scaled one
      // by about one voxel.
      EXPECT_NEAR(extent.last[d] - extent.first[d], factor * (original.last[d] - original.first[d]), 1.01)
        << ratio << " axis " << d;
      // At least one layer of background must remain on both sides of the object, also when it
      // grows.
      EXPECT_GT(extent.first[d], 0) << ratio;
      EXPECT_LT(extent.last[d] + 1, static_cast<long>(size[d])) << ratio;
      // A shrinking object keeps the size of its grid.
      if (ratio <= 1)
      {
        EXPECT_EQ(size[d], cropped->GetLargestPossibleRegion().GetSize(d));
      }
    }
    // At ratio 1 the result must match the input voxel for voxel, not just in its count.
    if (ratio == 1.0)
    {
      const std::size_t voxels = cropped->GetBufferedRegion().GetNumberOfPixels();
      EXPECT_TRUE(std::equal(scaled->GetBufferPointer(), scaled->GetBufferPointer() + voxels, cropped->GetBufferPointer()));
    }
  }
  // The factor applies to lengths, not volumes: eight times the volume means twice the length, so
  // values near 2 and 0.5 are expected.
  EXPECT_GT(VolumeScaleFactor(1000, 8000), 1.99); // a small mask grows toward the mean
  EXPECT_LT(VolumeScaleFactor(8000, 1000), 0.51);
}

TEST(ReadObjectMask, KeepsOnlyTheObjectValueOfAnyPixelType)
{
  tarvic::testing::TemporaryFolder folder("read");
  MaskSpec spec;
  spec.size = { 3, 2, 2 };

  // 16-bit labels: 257 must not wrap onto 1 as an 8-bit cast would make it.
  auto labels = tarvic::testing::MakeImageOnGrid<itk::Image<unsigned short, 3>>(spec);
  // 257 and 513 both leave 1 when reduced to 8 bits, and 256 leaves 0. Just the four true ones, at
  // positions 1, 4, 8 and 10, may survive.
  const unsigned short values[12] = { 0, 1, 257, 2, 1, 513, 0, 0, 1, 65535, 1, 256 };
  std::copy(values, values + 12, labels->GetBufferPointer());
  itk::WriteImage(labels, (folder / "labels.nrrd").string());
  MaskImageType::Pointer mask;
  std::string message;
  ASSERT_TRUE(ReadObjectMask<MaskImageType>((folder / "labels.nrrd").string(), 1, mask, message)) << message;
  const unsigned char expected[12] = { 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0 };
  EXPECT_TRUE(std::equal(expected, expected + 12, mask->GetBufferPointer()));

  // Masks stored as reals: only the exact value counts, and a value that is no whole number is
  // refused rather than read as background.
  auto reals = tarvic::testing::MakeImageOnGrid<itk::Image<double, 3>>(spec);
  // The ones stand at the same four positions as in the labels, so `expected` serves again. The
  // whole numbers -1, 2 and 257 are accepted as background.
  const double realValues[12] = { 0, 1, 257, -1, 1, 0, 0, 0, 1, 2, 1, 0 };
  std::copy(realValues, realValues + 12, reals->GetBufferPointer());
  itk::WriteImage(reals, (folder / "reals.nii.gz").string());
  ASSERT_TRUE(ReadObjectMask<MaskImageType>((folder / "reals.nii.gz").string(), 1, mask, message)) << message;
  EXPECT_TRUE(std::equal(expected, expected + 12, mask->GetBufferPointer()));
  // One fractional voxel is enough to have the whole file refused.
  reals->GetBufferPointer()[2] = 0.999;
  itk::WriteImage(reals, (folder / "fractions.nii.gz").string());

  auto vectors = itk::VectorImage<unsigned char, 3>::New();
  vectors->SetRegions(labels->GetLargestPossibleRegion());
  vectors->SetNumberOfComponentsPerPixel(2);
  // Zero-filled, so it is the number of components that must cause the refusal, not the contents.
  vectors->Allocate(true);
  itk::WriteImage(vectors, (folder / "vectors.nrrd").string());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // file is read.
  std::ofstream(folder / "garbage.nii.gz") << "not an image";

  const struct
  {
    std::string file;
    std::string says;
  } refusals[] = {
    { "vectors.nrrd", "holds 2 values per voxel" },
    { "fractions.nii.gz", "it holds the value 0.999, which is no whole number" },
    { "garbage.nii.gz", "cannot read the mask" },
    { "missing.nii.gz", "no such file" },
  };
  for (const auto & refusal : refusals)
  {
    // Each message must quote the full path as well as the reason. The file `missing.nii.gz` is
    // left unwritten on purpose.
    const std::string path = (folder / refusal.file).string();
    EXPECT_FALSE(ReadObjectMask<MaskImageType>(path, 1, mask, message)) << refusal.file;
    EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << message;
    EXPECT_NE(message.find(refusal.says), std::string::npos) << message;
  }
}

TEST(VoxelMean, GivesThePCAEstimatorsMeanWithoutKeepingTheImages)
{
  MaskSpec grid;
  grid.size = { 7, 6, 5 };
  // A fixed seed makes the images the same in each run, so a failure can be repeated.
  std::mt19937 random(11);
  for (unsigned n = 1; n <= 6; ++n)
  {
    for (const bool binary : { false, true })
    {
      using Estimator = itk::ImagePCAShapeModelEstimator<MaskImageType, MaskImageType>;
      auto estimator = Estimator::New();
      estimator->SetNumberOfTrainingImages(n);
      estimator->SetNumberOfPrincipalComponentsRequired(n);
      std::unique_ptr<VoxelMean<MaskImageType>> mean;
      for (unsigned i = 0; i < n; ++i)
      {
        auto image = tarvic::testing::MakeImageOnGrid<MaskImageType>(grid);
        for (std::size_t v = 0; v < image->GetBufferedRegion().GetNumberOfPixels(); ++v)
        {
          const unsigned draw = random() % 256;
          // The binary case draws from 0 and 100, as masks hold them; the other case covers 0 to
          // 255, where sums seldom divide evenly and truncation shows.
          image->GetBufferPointer()[v] = static_cast<unsigned char>(binary ? (draw % 2 ? 100 : 0) : draw);
        }
        // The first image supplies the grid, but the constructor adds nothing to the sums, so this
        // image must still go through `Add`.
        if (!mean)
          mean = std::make_unique<VoxelMean<MaskImageType>>(image);
        mean->Add(image);
        estimator->SetInput(i, image);
      }
      estimator->Update();
      const MaskImageType * expected = estimator->GetOutput(0);
      const auto actual = mean->Mean();
      const std::size_t voxels = actual->GetBufferedRegion().GetNumberOfPixels();
      // Equality is exact, so rounding instead of truncating would fail: a sum of 200 over three
      // images must give 66, not 67.
      EXPECT_TRUE(std::equal(actual->GetBufferPointer(), actual->GetBufferPointer() + voxels, expected->GetBufferPointer()))
        << n << " images, binary " << binary;
      // Both bounds are inclusive. For masks of 0 and 100 this is a majority vote: one of two
      // gives 50 and is inside, one of three gives 33 and is outside.
      const auto thresholded = mean->ThresholdedMean(50, 100, 100);
      for (std::size_t v = 0; v < voxels; ++v)
      {
        const unsigned char m = expected->GetBufferPointer()[v];
        ASSERT_EQ(thresholded->GetBufferPointer()[v], m >= 50 && m <= 100 ? 100 : 0) << v;
      }
    }
  }

  // This image differs in size from the 7 x 6 x 5 grid, so `Add` must throw before it reads a
  // voxel.
  auto other = tarvic::testing::MakeImageOnGrid<MaskImageType>(Ellipsoid({ 1, 1, 1 }, 0, { 0, 0, 0 }, 4));
  VoxelMean<MaskImageType> mean(tarvic::testing::MakeImageOnGrid<MaskImageType>(grid));
  EXPECT_THROW(mean.Add(other), std::invalid_argument);
}

} // namespace
