#include "orvaWeightedRigidFit.h"

#include <vnl/algo/vnl_determinant.h>
#include <vnl/algo/vnl_svd.h>
#include <vnl/vnl_matrix.h>
#include <vnl/vnl_matrix_fixed.h>
#include <vnl/vnl_vector.h>

#include <algorithm>

namespace orva::aicp
{

namespace
{

constexpr int MaximumSteps = 100;
constexpr int MaximumHalvings = 40;
/** A step that lowers the sum by less than this share of it ends the fit. */
constexpr double RelativeDecreaseTolerance = 1e-15;

Vec3 Cross(const Vec3 & a, const Vec3 & b)
{
  return { a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0] };
}

Vec3 Centroid(const std::vector<Vec3> & points)
{
  Vec3 sum;
  for (const Vec3 & p : points)
  {
    sum += p;
  }
  return (1.0 / static_cast<double>(points.size())) * sum;
}

/** A descent step (w, d) for the weighted sum at `transform`, about the centre c of the moved
 *  points: x -> exp([w]x) (R x + t - c) + c + d. Returns (w0, w1, w2, d0, d1, d2).
 *
 *  Pair i adds F_i = e^T A^-1 e with e = R x + t - y and A = M + Sy, M = R Sx R^T. Under the step,
 *  e changes by -[q]x w + d (q = R x + t - c) and M by [w]x M - M [w]x, so with u = A^-1 e the
 *  gradient of F_i is 2 (q x u + u x M u) in w and 2 u in d. The curvature is taken as that of the
 *  sum with the weights held, J^T A^-1 J with J = [-[q]x, I]: positive semi-definite, so the step
 *  solved from it goes downhill on the true sum. */
vnl_vector<double> DescentStep(const WeightedPointPairs & pairs, const RigidTransform & transform, Vec3 & centre)
{
  std::vector<Vec3> moved(pairs.Size());
  for (std::size_t i = 0; i < pairs.Size(); ++i)
  {
    moved[i] = transform.Apply(pairs.moving[i]);
  }
  centre = Centroid(moved);

  vnl_matrix<double> normal(6, 6, 0.0);
  vnl_vector<double> halfGradient(6, 0.0);
  for (std::size_t i = 0; i < pairs.Size(); ++i)
  {
    const Mat3 rotatedMoving = RotateCovariance(transform.rotation, pairs.movingCovariances[i]);
    const Mat3 weight = SymmetricInverse(rotatedMoving + pairs.fixedCovariances[i]);
    const Vec3 q = moved[i] - centre;
    const Vec3 u = weight * (moved[i] - pairs.fixed[i]);
    const Mat3 cross = CrossMatrix(q);
    const Mat3 crossWeight = cross * weight;                 // [q]x W
    const Mat3 rotationBlock = -1.0 * (crossWeight * cross); // -[q]x W [q]x
    const Vec3 rotationGradient = Cross(q, u) + Cross(u, rotatedMoving * u);
    for (unsigned int r = 0; r < 3; ++r)
    {
      for (unsigned int c = 0; c < 3; ++c)
      {
        normal(r, c) += rotationBlock(r, c);
        normal(r, c + 3) += crossWeight(r, c);
        normal(r + 3, c) += crossWeight(c, r);
        normal(r + 3, c + 3) += weight(r, c);
      }
      halfGradient[r] += rotationGradient[r];
      halfGradient[r + 3] += u[r];
    }
  }
  vnl_svd<double> svd(normal);
  // Directions the pairs do not determine (a rotation about the line of collinear points) get no step.
  svd.zero_out_relative(1e-12);
  return svd.solve(-halfGradient);
}

RigidTransform Stepped(const RigidTransform & transform, const Vec3 & centre, const Vec3 & rotationStep,
                       const Vec3 & translationStep)
{
  const Mat3 increment = RotationFromVector(rotationStep);
  RigidTransform result;
  result.rotation = increment * transform.rotation;
  result.translation = increment * (transform.translation - centre) + centre + translationStep;
  return result;
}

} // namespace

void WeightedPointPairs::Clear()
{
  moving.clear();
  fixed.clear();
  movingCovariances.clear();
  fixedCovariances.clear();
}

void WeightedPointPairs::Add(const Vec3 & movingPoint, const Mat3 & movingCovariance, const Vec3 & fixedPoint,
                             const Mat3 & fixedCovariance)
{
  moving.push_back(movingPoint);
  movingCovariances.push_back(movingCovariance);
  fixed.push_back(fixedPoint);
  fixedCovariances.push_back(fixedCovariance);
}

double WeightedSquaredSum(const WeightedPointPairs & pairs, const RigidTransform & transform)
{
  double sum = 0.0;
  for (std::size_t i = 0; i < pairs.Size(); ++i)
  {
    const Mat3 covariance = RotateCovariance(transform.rotation, pairs.movingCovariances[i]) + pairs.fixedCovariances[i];
    sum += InverseQuadraticForm(covariance, transform.Apply(pairs.moving[i]) - pairs.fixed[i]);
  }
  return sum;
}

RigidTransform FitIsotropicRigidTransform(const std::vector<Vec3> & moving, const std::vector<Vec3> & fixed)
{
  const Vec3 movingCentre = Centroid(moving);
  const Vec3 fixedCentre = Centroid(fixed);
  Mat3 covariance;
  for (std::size_t i = 0; i < moving.size(); ++i)
  {
    covariance += Outer(moving[i] - movingCentre, fixed[i] - fixedCentre);
  }
  // With A = U S V^T, R = V D U^T where D makes det(R) = +1.
  vnl_svd<double> svd(CopyMatrix3<vnl_matrix_fixed<double, 3, 3>>(covariance).as_matrix());
  const vnl_matrix<double> u = svd.U();
  const vnl_matrix<double> v = svd.V();
  vnl_matrix<double> d(3, 3, 0.0);
  d(0, 0) = 1.0;
  d(1, 1) = 1.0;
  d(2, 2) = vnl_determinant(v * u.transpose()) < 0.0 ? -1.0 : 1.0;

  RigidTransform transform;
  transform.rotation = CopyMatrix3<Mat3>(v * d * u.transpose());
  transform.translation = fixedCentre - transform.rotation * movingCentre;
  return transform;
}

RigidFitResult FitWeightedRigidTransform(const WeightedPointPairs & pairs, const RigidTransform & initial)
{
  RigidFitResult result;
  result.transform = initial;
  result.weightedSquaredSum = WeightedSquaredSum(pairs, initial);
  const RigidTransform isotropic = FitIsotropicRigidTransform(pairs.moving, pairs.fixed);
  const double isotropicSum = WeightedSquaredSum(pairs, isotropic);
  if (isotropicSum < result.weightedSquaredSum)
  {
    result.transform = isotropic;
    result.weightedSquaredSum = isotropicSum;
  }

  while (result.iterations < MaximumSteps && result.weightedSquaredSum > 0.0)
  {
    Vec3 centre;
    const vnl_vector<double> step = DescentStep(pairs, result.transform, centre);
    Vec3 rotationStep(step[0], step[1], step[2]);
    Vec3 translationStep(step[3], step[4], step[5]);
    bool decreased = false;
    RigidTransform candidate;
    double candidateSum = 0.0;
    for (int halving = 0; halving < MaximumHalvings && !decreased; ++halving)
    {
      candidate = Stepped(result.transform, centre, rotationStep, translationStep);
      candidateSum = WeightedSquaredSum(pairs, candidate);
      decreased = candidateSum <= result.weightedSquaredSum;
      rotationStep *= 0.5;
      translationStep *= 0.5;
    }
    if (!decreased)
    {
      break;
    }
    const double decrease = result.weightedSquaredSum - candidateSum;
    result.transform = candidate;
    result.weightedSquaredSum = candidateSum;
    ++result.iterations;
    if (decrease <= RelativeDecreaseTolerance * candidateSum)
    {
      break;
    }
  }
  return result;
}

} // namespace orva::aicp
