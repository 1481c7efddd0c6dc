#ifndef tolvImageGeometry_h
#define tolvImageGeometry_h

#include <string>

namespace itk
{
class ImageIOBase;
template <unsigned int VImageDimension>
class ImageBase;
} // namespace itk

namespace tolv
{

/** Why the grid that `io` has read (after ReadImageInformation) cannot be measured on, or an empty
 *  text: an axis without voxels (an image of 0 voxels), or a spacing that is not positive or lies
 *  outside SmallestVoxelSpacing to LargestVoxelSpacing (tolvPhysicalRange.h). */
std::string ImageGeometryProblem(const itk::ImageIOBase & io);

/** The smallest of the voxel spacings of `image` along its three axes. */
double SmallestSpacing(const itk::ImageBase<3> & image);

} // namespace tolv

#endif
