#ifndef tarvicEllipsoidDistance_h
#define tarvicEllipsoidDistance_h

#include "tarvicMaskFixture.h"

#include <array>

namespace tarvic::testing
{

/** Euclidean distance from a point to the surface of an axis-aligned ellipsoid centred at the
 *  origin with the given semi-axes (all positive), inside or outside. */
double DistanceToEllipsoid(const std::array<double, 3> & point, const std::array<double, 3> & semiAxes);

/** Distance from a physical point to the true surface of the object of an ellipsoid or sphere
 *  mask (the analytic surface, not its voxels). */
double DistanceToObjectSurface(const MaskSpec & spec, const std::array<double, 3> & point);

} // namespace tarvic::testing

#endif
