#ifndef orvaWeightedRigidFit_h
#define orvaWeightedRigidFit_h

#include "orvaAnisotropicMath.h"

#include <cstddef>
#include <vector>

namespace orva::aicp
{

/** Corresponding points with the covariance of each point's localisation error: pair i is
 *  (moving[i], fixed[i]). */
struct WeightedPointPairs
{
  std::vector<Vec3> moving;
  std::vector<Vec3> fixed;
  std::vector<Mat3> movingCovariances;
  std::vector<Mat3> fixedCovariances;

  std::size_t Size() const { return moving.size(); }
  void Clear();
  void Add(const Vec3 & movingPoint, const Mat3 & movingCovariance, const Vec3 & fixedPoint, const Mat3 & fixedCovariance);
};

/** What one weighted fit found. */
struct RigidFitResult
{
  RigidTransform transform;
  /** sum_i e_i^T (R Sx_i R^T + Sy_i)^-1 e_i at the transform, e_i = R x_i + t - y_i. */
  double weightedSquaredSum = 0.0;
  /** Descent steps taken. */
  int iterations = 0;
};

/** sum_i e_i^T (R Sx_i R^T + Sy_i)^-1 e_i for the transform (R, t). */
double WeightedSquaredSum(const WeightedPointPairs & pairs, const RigidTransform & transform);

/** The rigid transform that maps the moving points onto the fixed ones with the least sum of
 *  squared distances (no weights; a rotation, never a reflection). Needs at least one pair. */
RigidTransform FitIsotropicRigidTransform(const std::vector<Vec3> & moving, const std::vector<Vec3> & fixed);

/** The rigid transform that minimises the anisotropically weighted sum of squared residuals
 *  (WeightedSquaredSum). The weights turn with the rotation, so there is no closed form: descent
 *  steps on the rotation (about the points' centroid) and the translation, each from the sum's
 *  exact gradient and the curvature it would have with the weights held (Gauss-Newton), shortened
 *  until the sum decreases. The sum never grows, and the fit ends where it has no slope. It starts
 *  from `initial` or from the isotropic solution, whichever has the smaller sum. Every covariance
 *  sum must be positive definite. Rotations the pairs leave open (about the line of collinear
 *  points) are not changed. Needs at least one pair. */
RigidFitResult FitWeightedRigidTransform(const WeightedPointPairs & pairs, const RigidTransform & initial);

} // namespace orva::aicp

#endif
