#ifndef tarvicImageOnGrid_h
#define tarvicImageOnGrid_h

#include "tarvicMaskFixture.h"

#include <itkImage.h>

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

} // namespace tarvic::testing

#endif
