/*
 * Counts the voxels of a mask whose value lies in a closed range and turns the count into a
 * physical volume, which is stored, printed and returned.
 */
#include "tolvComputeVolume.h"

#include <iostream>

namespace tolv
{
namespace
{

template <typename TPixel>
std::size_t CountVoxelsInRange(const itk::Image<TPixel, 3> * mask, TPixel lower, TPixel upper)
{
  // One pass over the buffer: a thresholded copy of the whole mask is not needed to count.
  const TPixel * voxel = mask->GetBufferPointer();
  const std::size_t count = mask->GetBufferedRegion().GetNumberOfPixels();
  std::size_t inside = 0;
  for (std::size_t i = 0; i < count; ++i)
  {
    // The comparison adds 1 or 0. Both bounds are included, and a lower bound above the upper one
    // gives a count of 0.
    inside += static_cast<std::size_t>(voxel[i] >= lower && voxel[i] <= upper);
  }
  return inside;
}

} // namespace

template <typename TPixel>
double ComputeVolume(const itk::Image<TPixel, 3> * mask, TPixel lower, TPixel upper, double & volume)
{
  const auto & spacing = mask->GetSpacing();
  // For example, 1000 voxels with spacing 0.5 x 0.5 x 2 give 500.
  volume = static_cast<double>(CountVoxelsInRange(mask, lower, upper)) * spacing[0] * spacing[1] * spacing[2];
  std::cout << "Result: Volume = " << volume << std::endl;
  return volume;
}

template double ComputeVolume<unsigned char>(const itk::Image<unsigned char, 3> *, unsigned char, unsigned char, double &);
template double ComputeVolume<unsigned short>(const itk::Image<unsigned short, 3> *, unsigned short, unsigned short,
                                              double &);

} // namespace tolv
