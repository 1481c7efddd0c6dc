#ifndef tolvComputeVolume_h
#define tolvComputeVolume_h

#include <itkImage.h>

namespace tolv
{

/** The physical volume of the voxels of `mask` whose value lies in [lower, upper]: their number
 *  times the voxel volume (spacing x times y times z). Stores it in `volume`, writes
 *  "Result: Volume = " and the volume (six significant digits) on standard output, and returns
 *  it. Built for 8-bit and 16-bit masks. */
template <typename TPixel>
double ComputeVolume(const itk::Image<TPixel, 3> * mask, TPixel lower, TPixel upper, double & volume);

} // namespace tolv

#endif
