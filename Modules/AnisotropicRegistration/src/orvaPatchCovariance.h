#ifndef orvaPatchCovariance_h
#define orvaPatchCovariance_h

#include "orvaAnisotropicMath.h"

#include <vector>

namespace orva::aicp
{

/** The localisation covariance of the first point of a surface patch (the point and its
 *  neighbours). In the patch's principal frame (tangents t1, t2 and normal n, the directions of
 *  its largest, middle and least spread) the tangential variances are the patch's spread along t1
 *  and t2, which say how far along the surface the point may lie. The normal variance is the
 *  variance of the patch's heights above a quadric h(u, v) fitted over the tangent plane (a plane
 *  when the patch has fewer than 9 points), so the surface's own bending does not count as error,
 *  only its roughness. No variance is kept below `minimumRatio` times the largest. Returns the zero
 *  matrix when the patch has no spread at all. */
Mat3 PatchCovariance(const std::vector<Vec3> & patch, double minimumRatio);

} // namespace orva::aicp

#endif
