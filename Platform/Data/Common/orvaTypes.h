#ifndef orvaTypes_h
#define orvaTypes_h

#include <itkMatrix.h>
#include <itkPoint.h>
#include <itkRGBPixel.h>
#include <itkVector.h>

#include <array>

namespace orva
{

/** A point in world coordinates (millimetres) or a continuous index. */
using Point3D = itk::Point<double, 3>;
using Vector3D = itk::Vector<double, 3>;
/** Direction cosines: column i is the world direction of index axis i. */
using Matrix3D = itk::Matrix<double, 3, 3>;
/** Bounds along x, y and z: {xmin, xmax, ymin, ymax, zmin, zmax}. */
using BoundsArray = std::array<double, 6>;
/** A colour, red, green and blue, each on the scale of the code that uses it. */
using Color = itk::RGBPixel<float>;

} // namespace orva

#endif
