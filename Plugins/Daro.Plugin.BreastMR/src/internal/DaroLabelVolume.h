#ifndef DaroLabelVolume_h
#define DaroLabelVolume_h

#include "orvaImage.h"

#include <cstdint>

/** The volume of label value 1 in a label image, in cubic millimetres. The image is read with a
 *  pixel type that holds all its values (int for integer pixels up to 32 bits, double for the
 *  rest), so only voxels whose value is exactly 1 count: label 257 or 1.5 are other labels. */
struct DaroLabelVolume
{
  std::uint64_t voxelCount = 0; ///< voxels of value 1
  double voxelVolume = 0.0;     ///< product of the three spacings

  double Volume() const { return static_cast<double>(voxelCount) * voxelVolume; }

  /** Measures time step 0 of `image` with ITK's label-geometry filter over the voxels equal to 1.
   *  Throws itk::ExceptionObject (orva::Exception) for an image that cannot be read as one value
   *  per voxel, such as a colour image. */
  static DaroLabelVolume Measure(const orva::Image * image);
};

#endif
