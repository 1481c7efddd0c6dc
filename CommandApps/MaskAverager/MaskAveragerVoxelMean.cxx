/*
 * Adds images into one sum per voxel and divides only when a mean is asked for, so a mean can be
 * taken between additions. Both checks of an added image come before the first sum changes, so a
 * refused image leaves the state as it was. At least one image must be added before a mean is
 * taken, since the number of images is the divisor.
 */
#include "MaskAveragerVoxelMean.h"
#include "MaskAveragerMaskFiles.h"

#include <limits>
#include <stdexcept>

namespace maskaverager
{

template <typename TImage>
VoxelMean<TImage>::VoxelMean(const TImage * grid)
  : m_Grid(grid)
  , m_Sums(grid->GetLargestPossibleRegion().GetNumberOfPixels(), 0)
{
}

template <typename TImage>
void VoxelMean<TImage>::Add(const TImage * image)
{
  // Only sizes are compared, not spacing or origin. The buffered size counts, because the loop
  // below reads the raw buffer.
  if (image->GetBufferedRegion().GetSize() != m_Grid->GetLargestPossibleRegion().GetSize())
  {
    throw std::invalid_argument("an image to average does not lie on the grid of the average");
  }
  constexpr std::uint64_t largestSum = std::numeric_limits<std::uint32_t>::max();
  // Computed in 64 bits so that the product itself cannot wrap. For 8-bit pixels 16843009 images
  // fit (times 255 is exactly 4294967295), and the next one throws.
  if ((static_cast<std::uint64_t>(m_Count) + 1) * std::numeric_limits<PixelType>::max() > largestSum)
  {
    throw std::overflow_error("too many images to average");
  }
  const PixelType * voxel = image->GetBufferPointer();
  const std::size_t count = m_Sums.size();
  for (std::size_t i = 0; i < count; ++i)
  {
    m_Sums[i] += voxel[i];
  }
  ++m_Count;
}

template <typename TImage>
template <typename TOperation>
typename TImage::Pointer VoxelMean<TImage>::MapMean(TOperation operation) const
{
  auto image = TImage::New();
  image->CopyInformation(m_Grid);
  image->SetRegions(m_Grid->GetLargestPossibleRegion());
  image->Allocate();
  PixelType * voxel = image->GetBufferPointer();
  const double count = static_cast<double>(m_Count);
  for (std::size_t i = 0; i < m_Sums.size(); ++i)
  {
    // The operation sees the truncated mean: 100 + 100 + 0 over three images gives 66.
    voxel[i] = operation(static_cast<PixelType>(static_cast<double>(m_Sums[i]) / count));
  }
  return image;
}

template <typename TImage>
typename TImage::Pointer VoxelMean<TImage>::Mean() const
{
  return MapMean([](PixelType mean) { return mean; });
}

template <typename TImage>
typename TImage::Pointer VoxelMean<TImage>::ThresholdedMean(PixelType lower, PixelType upper, PixelType insideValue) const
{
  return MapMean([=](PixelType mean) { return mean >= lower && mean <= upper ? insideValue : PixelType(0); });
}

template class VoxelMean<MaskImageType>;

} // namespace maskaverager
