/*
 * Measures how far a point lies from an ellipsoid or sphere by finding the closest surface point.
 * The point is first expressed in the object's own axes, then mirrored into the first octant,
 * where symmetry leaves the distance unchanged. The closest point follows from one scalar root,
 * found by bisection on Residual, or from a closed form where that root does not exist.
 */
#include "tarvicEllipsoidDistance.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tarvic::testing
{
namespace
{

/** The closest point lies at x_i = e_i^2 y_i / (t + e_i^2) for the root t > -min e_i^2 of
 *  sum (e_i y_i / (t + e_i^2))^2 = 1, which decreases in t (first quadrant, y_i >= 0). */
double Residual(const double e[3], const double y[3], double t)
{
  double sum = -1.0;
  for (int i = 0; i < 3; ++i)
  {
    // A zero coordinate adds nothing, and skipping it avoids 0/0 when t is exactly -e_i^2.
    if (y[i] > 0.0)
    {
      const double r = e[i] * y[i] / (t + e[i] * e[i]);
      sum += r * r;
    }
  }
  return sum;
}

} // namespace

double DistanceToEllipsoid(const std::array<double, 3> & point, const std::array<double, 3> & semiAxes)
{
  double e[3];
  double y[3];
  int smallest = 0;
  for (int i = 0; i < 3; ++i)
  {
    e[i] = semiAxes[i];
    y[i] = std::abs(point[i]);
    if (!(e[i] > 0.0))
    {
      throw std::invalid_argument("the semi-axes of an ellipsoid must be positive");
    }
    if (e[i] < e[smallest])
    {
      smallest = i;
    }
  }
  const double eMin = e[smallest];
  const double length = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
  double x[3];
  // For y > 0 the smallest axis alone contributes 1 at this t, so Residual is not negative and the
  // root is not below it.
  double lower = y[smallest] > 0.0 ? -eMin * eMin + eMin * y[smallest] : -eMin * eMin;
  if (y[smallest] == 0.0 && Residual(e, y, lower) < 0.0)
  {
    // A point inside on the plane of the smallest axis, near the centre: the closest point leaves
    // that plane.
    double rest = 1.0;
    for (int i = 0; i < 3; ++i)
    {
      if (i != smallest)
      {
        // An axis as short as the smallest has y = 0 here, so 0 replaces 0/0. For semi-axes 1, 2,
        // 3 and the origin, x becomes (1, 0, 0) and the distance 1.
        x[i] = e[i] == eMin ? 0.0 : e[i] * e[i] * y[i] / (e[i] * e[i] - eMin * eMin);
        rest -= (x[i] / e[i]) * (x[i] / e[i]);
      }
    }
    x[smallest] = eMin * std::sqrt(std::max(0.0, rest));
  }
  else
  {
    // At this t each term is at most y_i / length, so the squares sum to at most 1 and the root is
    // bracketed.
    double upper = std::max(e[0], std::max(e[1], e[2])) * length;
    for (int k = 0; k < 200 && upper - lower > 1e-15 * (1.0 + std::abs(upper)); ++k)
    {
      const double middle = 0.5 * (lower + upper);
      (Residual(e, y, middle) > 0.0 ? lower : upper) = middle;
    }
    const double t = 0.5 * (lower + upper);
    for (int i = 0; i < 3; ++i)
    {
      x[i] = e[i] * e[i] * y[i] / (t + e[i] * e[i]);
    }
  }
  const double d[3] = { x[0] - y[0], x[1] - y[1], x[2] - y[2] };
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

double DistanceToObjectSurface(const MaskSpec & spec, const std::array<double, 3> & point)
{
  const auto c = spec.Center();
  const double v[3] = { point[0] - c[0], point[1] - c[1], point[2] - c[2] };
  std::array<double, 3> q{};
  for (unsigned d = 0; d < 3; ++d)
  {
    // Each row of spec.axes is one object axis; the rows must be orthonormal for q to keep
    // physical lengths.
    q[d] = spec.axes[3 * d] * v[0] + spec.axes[3 * d + 1] * v[1] + spec.axes[3 * d + 2] * v[2];
  }
  switch (spec.shape)
  {
    case MaskShape::Sphere:
      return std::abs(std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]) - spec.radii[0]);
    case MaskShape::Ellipsoid:
      return DistanceToEllipsoid(q, spec.radii);
    default:
      throw std::invalid_argument("the distance to the surface is known for spheres and ellipsoids only");
  }
}

} // namespace tarvic::testing
