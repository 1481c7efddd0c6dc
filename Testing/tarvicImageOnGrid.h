#ifndef tarvicImageOnGrid_h
#define tarvicImageOnGrid_h

#include "tarvicMaskFixture.h"

#include <itkImage.h>
#include <itkImageRegionIteratorWithIndex.h>

namespace tarvic::testing
{

/** A new image on the grid of `spec` (its size, spacing, origin and direction), allocated but
 *  not filled. */
template <typename TImage>
typename TImage::Pointer MakeImageOnGrid(const MaskSpec & spec)
{
  auto image = TImage::New();
  typename TImage::SizeType size;
  typename TImage::SpacingType spacing;
  typename TImage::PointType origin;
  typename TImage::DirectionType direction;
  for (unsigned d = 0; d < 3; ++d)
  {
    size[d] = spec.size[d];
    spacing[d] = spec.spacing[d];
    origin[d] = spec.origin[d];
    for (unsigned e = 0; e < 3; ++e)
    {
      direction(d, e) = spec.direction[3 * d + e];
    }
  }
  image->SetRegions(typename TImage::RegionType(size));
  image->SetSpacing(spacing);
  image->SetOrigin(origin);
  image->SetDirection(direction);
  image->Allocate();
  return image;
}

/** The mask of `spec` in memory: spec.value at every voxel whose centre lies in the object, 0
 *  elsewhere. */
template <typename TImage>
typename TImage::Pointer MakeMaskImage(const MaskSpec & spec)
{
  using PixelType = typename TImage::PixelType;
  auto image = MakeImageOnGrid<TImage>(spec);
  itk::ImageRegionIteratorWithIndex<TImage> it(image, image->GetLargestPossibleRegion());
  for (; !it.IsAtEnd(); ++it)
  {
    const auto index = it.GetIndex();
    const bool inside = spec.Inside(spec.VoxelCentre(index[0], index[1], index[2]));
    it.Set(inside ? static_cast<PixelType>(spec.value) : PixelType(0));
  }
  return image;
}

} // namespace tarvic::testing

#endif
