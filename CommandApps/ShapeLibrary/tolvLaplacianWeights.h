#ifndef tolvLaplacianWeights_h
#define tolvLaplacianWeights_h

#include "tolvUnitVector.h"

#include <itkPoint.h>
#include <itkVector.h>

#include <algorithm>
#include <cmath>

namespace tolv
{

using WeightPointType = itk::Point<double, 3>;

/** Cosines are kept inside this bound so that cotangents and half-angle tangents stay finite
 *  (a cotangent reaches about 2236 at most). */
constexpr double LaplacianCosineBound = 0.9999999;

// Angle functions with the apex q and arms towards p and r. With c = cos(angle) inside the bound,
// sin(angle) = sqrt((1 - c)(1 + c)) > 0, so 1 / tan(acos(c)) = c / sin and
// tan(acos(c) / 2) = (1 - c) / sin: no inverse functions needed.

/** unit(p - q) . unit(r - q), limited to [-LaplacianCosineBound, LaplacianCosineBound]. */
inline double ClampedCosine(const WeightPointType & q, const WeightPointType & p, const WeightPointType & r)
{
  return std::clamp(UnitVector(p - q) * UnitVector(r - q), -LaplacianCosineBound, LaplacianCosineBound);
}

/** Cotangent of the (clamped) angle at q. */
inline double CotangentAt(const WeightPointType & q, const WeightPointType & p, const WeightPointType & r)
{
  const double c = ClampedCosine(q, p, r);
  return c / std::sqrt((1.0 - c) * (1.0 + c));
}

/** Tangent of half the (clamped) angle at q. */
inline double HalfAngleTangentAt(const WeightPointType & q, const WeightPointType & p, const WeightPointType & r)
{
  const double c = ClampedCosine(q, p, r);
  return (1.0 - c) / std::sqrt((1.0 - c) * (1.0 + c));
}

/** Area of the triangle (i, g, s): 0.5 |(s - i) x (g - i)|. */
inline double TriangleArea(const WeightPointType & i, const WeightPointType & g, const WeightPointType & s)
{
  return 0.5 * itk::CrossProduct(s - i, g - i).GetNorm();
}

// The weight of the ring entry g of vertex i, whose side neighbours a and b make the triangles
// (i, g, a) and (i, g, b); the parameter is lambda of the intrinsic weightings, which alone read it.
using RingWeightFunction = double (*)(const WeightPointType & i, const WeightPointType & g, const WeightPointType & a,
                                      const WeightPointType & b, double parameter);

/** cot(a; i, g) + cot(b; i, g): the angles opposite the pair (i, g). */
inline double CotangentWeight(const WeightPointType & i, const WeightPointType & g, const WeightPointType & a,
                              const WeightPointType & b, double /*parameter*/)
{
  return CotangentAt(a, i, g) + CotangentAt(b, i, g);
}

/** The cotangent weight over sqrt(A_a A_b), the areas of the two triangles. */
inline double Levy2008Weight(const WeightPointType & i, const WeightPointType & g, const WeightPointType & a,
                             const WeightPointType & b, double /*parameter*/)
{
  return CotangentWeight(i, g, a, b, 0.0) / std::sqrt(TriangleArea(i, g, a) * TriangleArea(i, g, b));
}

/** (1 - lambda) (cot(a; i, g) + cot(b; i, g)) + lambda (cot(g; i, a) + cot(g; i, b)) / |g - i|^2. */
inline double Intrinsic2002Weight(const WeightPointType & i, const WeightPointType & g, const WeightPointType & a,
                                  const WeightPointType & b, double lambda)
{
  return (1.0 - lambda) * CotangentWeight(i, g, a, b, 0.0) +
         lambda * (CotangentAt(g, i, a) + CotangentAt(g, i, b)) / g.SquaredEuclideanDistanceTo(i);
}

/** The cotangent weight from squared lengths and areas, without the cosine bound (four times the
 *  cotangent weight): (|b-g|^2 + |b-i|^2 - |g-i|^2) / A_b + (|a-g|^2 + |a-i|^2 - |g-i|^2) / A_a. */
inline double HarmonicWeight(const WeightPointType & i, const WeightPointType & g, const WeightPointType & a,
                             const WeightPointType & b, double /*parameter*/)
{
  const double gi = g.SquaredEuclideanDistanceTo(i);
  return (b.SquaredEuclideanDistanceTo(g) + b.SquaredEuclideanDistanceTo(i) - gi) / TriangleArea(i, g, b) +
         (a.SquaredEuclideanDistanceTo(g) + a.SquaredEuclideanDistanceTo(i) - gi) / TriangleArea(i, g, a);
}

/** The Intrinsic2002 weight over sqrt(A_a A_b). */
inline double IntrinsicNewWeight(const WeightPointType & i, const WeightPointType & g, const WeightPointType & a,
                                 const WeightPointType & b, double lambda)
{
  return Intrinsic2002Weight(i, g, a, b, lambda) / std::sqrt(TriangleArea(i, g, a) * TriangleArea(i, g, b));
}

/** (halftan(g; i, a) + halftan(g; i, b)) / |g - i|: the half angles at the neighbour g. */
inline double MeanValueCoordinatesWeight(const WeightPointType & i, const WeightPointType & g, const WeightPointType & a,
                                         const WeightPointType & b, double /*parameter*/)
{
  return (HalfAngleTangentAt(g, i, a) + HalfAngleTangentAt(g, i, b)) / g.EuclideanDistanceTo(i);
}

} // namespace tolv

#endif
