#ifndef tolvPhysicalRange_h
#define tolvPhysicalRange_h

#include <itkVector.h>

#include <string>

namespace tolv
{

/** The voxel spacings, in millimetres, of the images the programs measure objects in: from a
 *  micrometre (micro-CT) to ten centimetres. Outside them an image's header is wrong (a spacing of
 *  1e-30 or 1e30), and the surfaces, volumes and linear systems built on it lose every digit. */
constexpr double SmallestVoxelSpacing = 0.001;
constexpr double LargestVoxelSpacing = 100.0;

/** The sizes, in millimetres, a surface of a real object spans (the diagonal of its bounding box):
 *  from a micrometre to a kilometre. */
constexpr double SmallestSurfaceSize = 0.001;
constexpr double LargestSurfaceSize = 1e6;

/** Why `spacing` is no voxel spacing of an image of a real object ("its voxel spacing of 1e-30 x
 *  1e-30 x 1e-30 mm lies outside ..."); empty when every axis lies within the range above. */
std::string SpacingProblem(const itk::Vector<double, 3> & spacing);

} // namespace tolv

#endif
