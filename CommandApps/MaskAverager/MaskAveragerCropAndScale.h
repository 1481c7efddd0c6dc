#ifndef MaskAveragerCropAndScale_h
#define MaskAveragerCropAndScale_h

#include <itkImageRegion.h>

#include <cstddef>

namespace maskaverager
{

/** Voxels of background kept on every side of the object when a mask is cropped. */
constexpr long CropMargin = 20;

/** The smallest index region holding every voxel of `mask` equal to `value`, grown by `margin`
 *  voxels on every side. The grown region may reach beyond the image where the object touches
 *  its border; an empty region (size 0) when no voxel holds the value. */
template <typename TImage>
itk::ImageRegion<3> BoundingBoxOfValue(const TImage * mask, typename TImage::PixelType value, long margin);

/** The voxels of `mask` equal to `value` inside `region`, as a new mask on that region with
 *  `insideValue` inside and 0 outside (also where the region lies beyond the image, which is
 *  never read). The new mask keeps the spacing and direction; its origin is (0, 0, 0). */
template <typename TImage>
typename TImage::Pointer CropImage(const TImage * mask, const itk::ImageRegion<3> & region, typename TImage::PixelType value,
                                   typename TImage::PixelType insideValue);

/** The growth factor along each axis that turns a mask of `volume` into one of `targetVolume`. */
double VolumeScaleFactor(double volume, double targetVolume);

/** The grid ScaleToVolume scales a mask of `size` voxels onto with `factor`: grown with the
 *  factor, kept for a factor of at most 1. */
itk::Size<3> ScaledGridSize(const itk::Size<3> & size, double factor);

/** The most voxels a scaled mask's grid may have: the scaling keeps two float images and the mask
 *  on that grid, some 1.2 GB at this size. A mask far smaller than the others of its population
 *  (the mask of another structure, or a stray voxel) would otherwise be scaled onto a grid of
 *  gigabytes. */
constexpr std::size_t LargestScaledGrid = std::size_t(1) << 27;

/** `mask` (0 outside, other values inside) scaled by `factor` about its first voxel, holding
 *  exactly `voxelCount` voxels of `insideValue` (or every voxel of its grid, if fewer): the mask's
 *  signed distance map is scaled with linear interpolation, and the voxels deepest inside it are
 *  kept (ties in voxel order). The grid keeps the spacing, origin and direction and grows with
 *  the factor, so that no voxel of the scaled object falls outside it; a factor of at most 1
 *  keeps the grid. */
template <typename TImage>
typename TImage::Pointer ScaleToVolume(const TImage * mask, double factor, std::size_t voxelCount,
                                       typename TImage::PixelType insideValue);

} // namespace maskaverager

#endif
