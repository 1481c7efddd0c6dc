/*
 * Cuts an object out of a mask and rescales it to a wanted number of voxels. The bounding box is
 * given in the mask's own indices and may reach past its edges, which the crop accepts by filling
 * with background. Scaling resamples a signed distance field instead of the mask and then marks
 * the deepest voxels until the count is reached, so the count, not a distance threshold, fixes the
 * final volume. The linear factor for that step comes from the cube root of the volume ratio.
 */
#include "MaskAveragerCropAndScale.h"
#include "MaskAveragerMaskFiles.h"

#include <itkAffineTransform.h>
#include <itkLinearInterpolateImageFunction.h>
#include <itkResampleImageFilter.h>
#include <itkSignedMaurerDistanceMapImageFilter.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace maskaverager
{

namespace
{

/** Marks the `wanted` voxels of lowest `field` value with `insideValue` and the others with 0;
 *  among equal values the earlier voxels go first. */
template <typename TPixel>
void KeepDeepest(const float * field, TPixel * mask, std::size_t count, std::size_t wanted, TPixel insideValue)
{
  // Asking for more voxels than exist marks them all; without the limit the selection below would
  // run past the end. Zero is handled apart because wanted - 1 would wrap.
  wanted = std::min(wanted, count);
  if (wanted == 0)
  {
    std::fill(mask, mask + count, TPixel(0));
    return;
  }
  std::vector<float> values(field, field + count);
  // Works on a copy because the selection reorders its input, while the positions in the field are
  // still needed. It finds the wanted-th lowest value without a full sort.
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(wanted - 1), values.end());
  const float level = values[wanted - 1];
  // The number of voxels equal to the level that may still be marked. For the field -2, -1, -1, 0
  // and 2 wanted, the level is -1 and one value lies below it, so only the first -1 is marked and
  // the total is exactly 2.
  std::size_t atLevel = wanted - static_cast<std::size_t>(
                                   std::count_if(field, field + count, [level](float v) { return v < level; }));
  for (std::size_t i = 0; i < count; ++i)
  {
    bool inside = field[i] < level;
    if (!inside && field[i] == level && atLevel > 0)
    {
      inside = true;
      --atLevel;
    }
    mask[i] = inside ? insideValue : TPixel(0);
  }
}

} // namespace

// Scans each row from both ends, so the voxels between the first and last match are not looked at.
// The box is widened by the margin on each side without being clipped to the image, and has size
// zero when no voxel holds the value.
template <typename TImage>
itk::ImageRegion<3> BoundingBoxOfValue(const TImage * mask, typename TImage::PixelType value, long margin)
{
  const auto region = mask->GetBufferedRegion();
  const auto size = region.GetSize();
  const auto * voxel = mask->GetBufferPointer();
  // Opposite extremes, so the first match sets both bounds; an upper bound still at -1 afterwards
  // means nothing was found.
  long lower[3] = { std::numeric_limits<long>::max(), std::numeric_limits<long>::max(), std::numeric_limits<long>::max() };
  long upper[3] = { -1, -1, -1 };
  const long nx = static_cast<long>(size[0]);
  for (long z = 0; z < static_cast<long>(size[2]); ++z)
  {
    // The row pointer advances in the loop header, so rows skipped by continue are stepped over
    // too.
    for (long y = 0; y < static_cast<long>(size[1]); ++y, voxel += nx)
    {
      long first = 0;
      while (first < nx && voxel[first] != value)
      {
        ++first;
      }
      if (first == nx)
      {
        continue;
      }
      long last = nx - 1;
      // Needs no bound check: the forward scan has already found a match in this row.
      while (voxel[last] != value)
      {
        --last;
      }
      const long at[3] = { first, y, z };
      const long to[3] = { last, y, z };
      for (unsigned d = 0; d < 3; ++d)
      {
        lower[d] = std::min(lower[d], at[d]);
        upper[d] = std::max(upper[d], to[d]);
      }
    }
  }
  itk::ImageRegion<3> box;
  if (upper[0] < 0)
  {
    return box;
  }
  for (unsigned d = 0; d < 3; ++d)
  {
    // Bounds are counted from the start of the buffer, so the region's index is added to get image
    // indices. With a start of 0, an object from 10 to 14 and a margin of 2 give index 8 and size
    // 9.
    box.SetIndex(d, region.GetIndex(d) + lower[d] - margin);
    box.SetSize(d, static_cast<itk::SizeValueType>(upper[d] - lower[d] + 1 + 2 * margin));
  }
  return box;
}

// The result starts at index 0 and keeps ITK's default origin at zero, so the object's position in
// the source image is dropped while spacing and direction stay.
template <typename TImage>
typename TImage::Pointer CropImage(const TImage * mask, const itk::ImageRegion<3> & region, typename TImage::PixelType value,
                                   typename TImage::PixelType insideValue)
{
  auto cropped = TImage::New();
  cropped->SetRegions(typename TImage::RegionType(region.GetSize()));
  cropped->SetSpacing(mask->GetSpacing());
  cropped->SetDirection(mask->GetDirection());
  // Filled with 0 here, because the loops below write only the overlap and the margin outside the
  // image must be background.
  cropped->Allocate(true);

  // Only the part of the region that lies inside the image is read.
  itk::ImageRegion<3> overlap = region;
  if (!overlap.Crop(mask->GetBufferedRegion()))
  {
    return cropped;
  }
  const auto maskSize = mask->GetBufferedRegion().GetSize();
  const auto maskStart = mask->GetBufferedRegion().GetIndex();
  const auto croppedSize = region.GetSize();
  const auto rowLength = overlap.GetSize(0);
  for (itk::SizeValueType z = 0; z < overlap.GetSize(2); ++z)
  {
    for (itk::SizeValueType y = 0; y < overlap.GetSize(1); ++y)
    {
      const itk::IndexValueType at[3] = { overlap.GetIndex(0), overlap.GetIndex(1) + static_cast<long>(y),
                                          overlap.GetIndex(2) + static_cast<long>(z) };
      // Each offset is taken from its own buffer's start. If the region starts at -2 and the image
      // at 0, the first voxel read at x = 0 is written to x = 2 of the crop.
      const auto * in = mask->GetBufferPointer() +
                        ((at[2] - maskStart[2]) * maskSize[1] + (at[1] - maskStart[1])) * maskSize[0] +
                        (at[0] - maskStart[0]);
      auto * out = cropped->GetBufferPointer() +
                   ((at[2] - region.GetIndex(2)) * croppedSize[1] + (at[1] - region.GetIndex(1))) * croppedSize[0] +
                   (at[0] - region.GetIndex(0));
      for (itk::SizeValueType x = 0; x < rowLength; ++x)
      {
        out[x] = in[x] == value ? insideValue : 0;
      }
    }
  }
  return cropped;
}

// Volume grows with the cube of length, so going from 1000 to 8000 takes a factor of 2. The volume
// must be above zero, as it is the divisor.
double VolumeScaleFactor(double volume, double targetVolume)
{
  return std::pow(targetVolume / volume, 1.0 / 3.0);
}

itk::Size<3> ScaledGridSize(const itk::Size<3> & size, double factor)
{
  // The resampler reads, for each output point x, the input at x / factor: output voxel j then
  // lies at input position j / factor, so the grid must reach (n - 0.5) * factor voxels.
  itk::Size<3> scaled = size;
  // For 10 voxels and a factor of 1.5 the size is 9.5 * 1.5 = 14.25, rounded up to 15. At a factor
  // of 1 or less the object does not grow, so the old grid still holds it.
  if (factor > 1)
  {
    for (unsigned d = 0; d < 3; ++d)
    {
      scaled[d] = static_cast<itk::SizeValueType>(std::ceil((static_cast<double>(size[d]) - 0.5) * factor));
    }
  }
  return scaled;
}

template <typename TImage>
typename TImage::Pointer ScaleToVolume(const TImage * mask, double factor, std::size_t voxelCount,
                                       typename TImage::PixelType insideValue)
{
  using DistanceImageType = itk::Image<float, 3>;

  // The signed distance to the object's boundary, negative inside: a smooth field, so that the
  // scaled boundary may fall between voxels.
  auto distance = itk::SignedMaurerDistanceMapImageFilter<TImage, DistanceImageType>::New();
  distance->SetInput(mask);
  distance->SetBackgroundValue(0);
  distance->InsideIsPositiveOff();
  distance->SquaredDistanceOff();
  // Distances in physical units keep the depth order right when voxels are not cubes.
  distance->UseImageSpacingOn();

  const typename TImage::SizeType size = ScaledGridSize(mask->GetLargestPossibleRegion().GetSize(), factor);
  auto transform = itk::AffineTransform<double, 3>::New();
  // Input and output share this origin, so scaling about it keeps the first voxel in place, as
  // ScaledGridSize assumes.
  transform->SetCenter(mask->GetOrigin());
  itk::AffineTransform<double, 3>::MatrixType shrink;
  shrink.SetIdentity();
  // The inverse of the factor, because the resampler maps output points to input points: at a
  // factor of 2, a point 10 units from the origin reads the input at 5.
  shrink *= 1.0 / factor;
  transform->SetMatrix(shrink);

  auto resample = itk::ResampleImageFilter<DistanceImageType, DistanceImageType>::New();
  resample->SetInput(distance->GetOutput());
  resample->SetTransform(transform);
  resample->SetInterpolator(itk::LinearInterpolateImageFunction<DistanceImageType, double>::New());
  resample->SetSize(size);
  resample->SetOutputSpacing(mask->GetSpacing());
  resample->SetOutputOrigin(mask->GetOrigin());
  resample->SetOutputDirection(mask->GetDirection());
  // Points that map outside the input get the largest float, so they rank last when the deepest
  // voxels are chosen.
  resample->SetDefaultPixelValue(std::numeric_limits<float>::max());
  resample->Update();
  const DistanceImageType * scaledDistance = resample->GetOutput();

  auto scaled = TImage::New();
  scaled->CopyInformation(scaledDistance);
  scaled->SetRegions(scaledDistance->GetLargestPossibleRegion());
  scaled->Allocate();
  // The resampled distances are still those of the unscaled object. That does no harm, since a
  // common factor would not change their order and only the order is used.
  KeepDeepest(scaledDistance->GetBufferPointer(), scaled->GetBufferPointer(),
              scaled->GetBufferedRegion().GetNumberOfPixels(), voxelCount, insideValue);
  return scaled;
}

// Only the templates need instantiating here; the two plain functions above are compiled as they
// stand.
template itk::ImageRegion<3> BoundingBoxOfValue<MaskImageType>(const MaskImageType *, unsigned char, long);
template MaskImageType::Pointer CropImage<MaskImageType>(const MaskImageType *, const itk::ImageRegion<3> &, unsigned char,
                                                         unsigned char);
template MaskImageType::Pointer ScaleToVolume<MaskImageType>(const MaskImageType *, double, std::size_t, unsigned char);

} // namespace maskaverager
