/*
 * Converts element by element between Mat3, used for the computations, and Matrix3D, used for
 * stored covariances and rotations.
 */
#ifndef orvaMatrixConversion_h
#define orvaMatrixConversion_h

#include "orvaAnisotropicMath.h"
#include "orvaTypes.h"

namespace orva::aicp
{

inline Mat3 ToMat3(const Matrix3D & matrix)
{
  return CopyMatrix3<Mat3>(matrix);
}

inline Matrix3D ToMatrix3D(const Mat3 & matrix)
{
  return CopyMatrix3<Matrix3D>(matrix);
}

} // namespace orva::aicp

#endif
