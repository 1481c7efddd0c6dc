#ifndef MaskAveragerVoxelMean_h
#define MaskAveragerVoxelMean_h

#include <itkImage.h>

#include <cstdint>
#include <vector>

namespace maskaverager
{

/** The voxel-wise mean of images on one grid, gathered one image at a time, so that only the sums
 *  are kept (four bytes per voxel) and never the images themselves. The mean is the one an
 *  `itk::ImagePCAShapeModelEstimator` gives as its first output: the sum divided by the number of
 *  images in double precision, converted to the pixel type by truncation. */
template <typename TImage>
class VoxelMean
{
public:
  using PixelType = typename TImage::PixelType;

  /** Sums on the grid of `grid` (its size, spacing, origin and direction). */
  explicit VoxelMean(const TImage * grid);

  /** Adds an image on the same grid. Throws std::invalid_argument when its size differs, and
   *  std::overflow_error when one more image could overflow a sum. */
  void Add(const TImage * image);

  unsigned GetNumberOfImages() const { return m_Count; }

  /** The mean as the estimator gives it. */
  typename TImage::Pointer Mean() const;

  /** The mean thresholded: `insideValue` where it lies in [lower, upper], 0 elsewhere. */
  typename TImage::Pointer ThresholdedMean(PixelType lower, PixelType upper, PixelType insideValue) const;

private:
  template <typename TOperation>
  typename TImage::Pointer MapMean(TOperation operation) const;

  typename TImage::ConstPointer m_Grid;
  std::vector<std::uint32_t> m_Sums;
  unsigned m_Count = 0;
};

} // namespace maskaverager

#endif
