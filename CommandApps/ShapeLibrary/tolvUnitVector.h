#ifndef tolvUnitVector_h
#define tolvUnitVector_h

#include <cmath>

namespace tolv
{

/** Lengths below this (the double epsilon) are too short to normalise. */
constexpr double UnitVectorMinimumLength = 2.220446049250313e-16;

/** The vector divided by its Euclidean length; left unchanged when that length is below
 *  UnitVectorMinimumLength. Works on any 3-vector type with operator[]. */
template <typename TVector>
TVector UnitVector(TVector v)
{
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length >= UnitVectorMinimumLength)
  {
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
  }
  return v;
}

} // namespace tolv

#endif
