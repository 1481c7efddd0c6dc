#ifndef orvaMatrixConversion_h
#define orvaMatrixConversion_h

#include "orvaAnisotropicMath.h"
#include "orvaTypes.h"

namespace orva::aicp
{

inline Mat3 ToMat3(const Matrix3D & matrix)
{
  Mat3 result;
  for (unsigned int r = 0; r < 3; ++r)
  {
    for (unsigned int c = 0; c < 3; ++c)
    {
      result(r, c) = matrix(r, c);
    }
  }
  return result;
}

inline Matrix3D ToMatrix3D(const Mat3 & matrix)
{
  Matrix3D result;
  for (unsigned int r = 0; r < 3; ++r)
  {
    for (unsigned int c = 0; c < 3; ++c)
    {
      result(r, c) = matrix(r, c);
    }
  }
  return result;
}

} // namespace orva::aicp

#endif
