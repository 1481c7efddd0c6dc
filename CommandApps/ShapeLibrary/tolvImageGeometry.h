#ifndef tolvImageGeometry_h
#define tolvImageGeometry_h

#include <string>

namespace itk
{
class ImageIOBase;
}

namespace tolv
{

/** The voxel sizes, in millimetres, of the images the programs take: from a nanometre (electron
 *  microscopy) to a metre. A spacing outside them is a header written wrong (1e-30, 1e30), not a
 *  scan, and every measure of such an image (volumes, distances, the fit's steps) would be off by
 *  as many orders of magnitude. */
constexpr double SmallestVoxelSpacing = 1e-6;
constexpr double LargestVoxelSpacing = 1e3;

/** Why the grid that `io` has read (after ReadImageInformation) cannot be measured on, or an empty
 *  text: an axis without voxels (an image of 0 voxels), or a spacing that is not positive or lies
 *  outside SmallestVoxelSpacing to LargestVoxelSpacing. */
std::string ImageGeometryProblem(const itk::ImageIOBase & io);

} // namespace tolv

#endif
