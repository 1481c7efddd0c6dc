#ifndef orvaAnisotropicRegistrationCommon_h
#define orvaAnisotropicRegistrationCommon_h

#include "orvaTypes.h"

#include <vector>

class vtkPoints;

namespace orva
{

class PointSet;

/** Types and helpers shared by the anisotropic registration and its callers. A rigid transform is
 *  a rotation R and a translation t that move a point p to R p + t. */
class AnisotropicRegistrationCommon
{
public:
  /** The covariance of a point's localisation error (symmetric, positive definite, mm^2). */
  using CovarianceMatrix = Matrix3D;
  using CovarianceMatrixList = std::vector<CovarianceMatrix>;
  using Rotation = Matrix3D;
  using Translation = Vector3D;

  /** The target registration error: the root mean square of |R m + t - f| over the target pairs,
   *  the i-th moving target (in id order) paired with the i-th fixed target, time step 0. Throws
   *  orva::Exception when a set is missing, the sets are empty or differ in size. */
  static double ComputeTargetRegistrationError(const PointSet * movingTargets, const PointSet * fixedTargets,
                                               const Rotation & rotation, const Translation & translation);

  /** Writes R p + t of every source point into the destination, which gets as many points as the
   *  source; source and destination may be the same object (the points move in place). Throws
   *  orva::Exception when either is missing. */
  static void TransformPoints(vtkPoints * source, vtkPoints * destination, const Rotation & rotation,
                              const Translation & translation);
};

} // namespace orva

#endif
