/*
 * Registers a moving surface to a fixed one by alternating two steps: pairing the points under the
 * current transform, and fitting a rigid transform to the weighted pairs. Update copies both point
 * sets and their covariances into plain arrays in point order and checks them before the loop
 * starts. Index i therefore means the same vertex in a point list and its covariance list. The
 * result members are reset first and filled only after the loop, so a failed Update leaves the
 * identity transform with zero error and zero iterations.
 */
#include "orvaAnisotropicIterativeClosestPointRegistration.h"

#include "orvaException.h"
#include "orvaMatrixConversion.h"
#include "orvaTrimmedPairing.h"

#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orva
{

namespace
{

using aicp::Mat3;
using aicp::Vec3;

// Copies the points of time step 0 in id order. A null surface and one without polydata end in the
// same exception; fewer than 3 points cannot fix a rotation, so they are refused too.
std::vector<Vec3> SurfacePoints(Surface * surface, const char * role)
{
  vtkPolyData * polyData = surface ? surface->GetVtkPolyData(0) : nullptr;
  if (polyData == nullptr)
  {
    orvaThrow("The anisotropic registration has no " << role << " surface.");
  }
  const vtkIdType count = polyData->GetNumberOfPoints();
  if (count < 3)
  {
    orvaThrow("The " << role << " surface has " << count << " points; the registration needs at least 3.");
  }
  std::vector<Vec3> points(static_cast<std::size_t>(count));
  for (vtkIdType i = 0; i < count; ++i)
  {
    polyData->GetPoint(i, points[static_cast<std::size_t>(i)].data());
  }
  return points;
}

/** Whether a matrix is finite, symmetric and positive definite (Sylvester's criterion). */
bool IsSymmetricPositiveDefinite(const Mat3 & m)
{
  double largest = 0.0;
  for (unsigned int r = 0; r < 3; ++r)
  {
    for (unsigned int c = 0; c < 3; ++c)
    {
      // The minors below do not catch infinity by themselves: diag(inf, 1, 1) has positive minors
      // and would pass.
      if (!std::isfinite(m(r, c)))
      {
        return false;
      }
      largest = std::max(largest, std::abs(m(r, c)));
    }
  }
  // The tolerance scales with the largest entry, so units do not matter: entries up to 4 may
  // differ by 4e-9 across the diagonal, which leaves room for rounding. A zero matrix passes this
  // test but fails the first minor.
  const double tolerance = 1e-9 * largest;
  if (std::abs(m(0, 1) - m(1, 0)) > tolerance || std::abs(m(0, 2) - m(2, 0)) > tolerance ||
      std::abs(m(1, 2) - m(2, 1)) > tolerance)
  {
    return false;
  }
  // The three leading minors must all be positive, so diag(1, 1, 0) is refused for its zero
  // determinant. SymmetricAdjugate reads only the upper triangle, which is why symmetry is tested
  // beforehand.
  return m(0, 0) > 0.0 && m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0) > 0.0 && aicp::SymmetricAdjugate(m).determinant > 0.0;
}

// Converts the matrices and stops at the first bad one, naming its index. Passing this check means
// that any sum of two covariances is positive definite as well, as the weighted distance needs for
// its division by the determinant.
std::vector<Mat3> CheckedCovariances(const AnisotropicRegistrationCommon::CovarianceMatrixList & matrices,
                                     std::size_t pointCount, const char * role)
{
  if (matrices.size() != pointCount)
  {
    orvaThrow("The " << role << " surface has " << pointCount << " points but " << matrices.size()
                     << " covariance matrices; it needs one per point.");
  }
  std::vector<Mat3> result(pointCount);
  for (std::size_t i = 0; i < pointCount; ++i)
  {
    result[i] = aicp::ToMat3(matrices[i]);
    if (!IsSymmetricPositiveDefinite(result[i]))
    {
      orvaThrow("Covariance matrix " << i << " of the " << role
                                     << " surface is degenerate: it is not symmetric positive definite.");
    }
  }
  return result;
}

} // namespace

AnisotropicIterativeClosestPointRegistration::AnisotropicIterativeClosestPointRegistration()
{
  this->ResetResult();
}

// Counts and values are checked in Update, not here, so surfaces and covariances may be set in any
// order.
void AnisotropicIterativeClosestPointRegistration::SetCovarianceMatricesMovingSurface(const CovarianceMatrixList & matrices)
{
  m_CovarianceMatricesMovingSurface = matrices;
  this->Modified();
}

void AnisotropicIterativeClosestPointRegistration::SetCovarianceMatricesFixedSurface(const CovarianceMatrixList & matrices)
{
  m_CovarianceMatricesFixedSurface = matrices;
  this->Modified();
}

void AnisotropicIterativeClosestPointRegistration::ResetResult()
{
  m_Rotation.SetIdentity();
  m_Translation.Fill(0.0);
  m_FRE = 0.0;
  m_NumberOfIterations = 0;
}

void AnisotropicIterativeClosestPointRegistration::Update()
{
  this->ResetResult();
  // The comparisons are written as negated conditions so that NaN, for which every comparison is
  // false, is rejected too. Zero iterations are allowed: Update then only reports the error of the
  // untransformed surfaces.
  if (!(m_FRENormalizationFactor > 0.0) || m_MaxIterations < 0 || !(m_SearchRadius > 0.0) || !(m_Threshold >= 0.0) ||
      !(m_TrimFactor >= 0.0 && m_TrimFactor <= 1.0))
  {
    orvaThrow("Registration parameters out of range: scale value "
              << m_FRENormalizationFactor << " (above 0), maximum iterations " << m_MaxIterations
              << " (at least 0), search radius " << m_SearchRadius << " (above 0), threshold " << m_Threshold
              << " (at least 0), trim factor " << m_TrimFactor << " (0 to 1).");
  }
  const std::vector<Vec3> movingPoints = SurfacePoints(m_MovingSurface, "moving");
  const std::vector<Vec3> fixedPoints = SurfacePoints(m_FixedSurface, "fixed");
  const std::vector<Mat3> movingCovariances = CheckedCovariances(m_CovarianceMatricesMovingSurface, movingPoints.size(),
                                                                 "moving");
  const std::vector<Mat3> fixedCovariances = CheckedCovariances(m_CovarianceMatricesFixedSurface, fixedPoints.size(),
                                                                "fixed");

  const std::size_t movingCount = movingPoints.size();
  // Rounding up keeps 51 of 101 points at a factor of 0.5. A factor of 0 switches trimming off and
  // so keeps as many points as a factor of 1.
  const std::size_t keptCount = m_TrimFactor > 0.0
                                  ? static_cast<std::size_t>(std::ceil(m_TrimFactor * static_cast<double>(movingCount)))
                                  : movingCount;
  // A factor of 0.25 on 8 points keeps 2 and ends here, although the surface itself has enough
  // points.
  if (keptCount < 3)
  {
    orvaThrow("The trim factor " << m_TrimFactor << " keeps " << keptCount << " of " << movingCount
                                 << " moving points; the registration needs at least 3.");
  }

  // Each iteration pairs the points at the current transform and fits the transform to the pairs;
  // neither step raises the weighted error, so the FRE falls until it changes by no more than the
  // threshold.
  aicp::TrimmedPairing pairing(movingPoints, movingCovariances, fixedPoints, fixedCovariances, m_SearchRadius, keptCount);
  aicp::WeightedPointPairs pairs;
  aicp::RigidTransform transform;
  const double scaleSquared = m_FRENormalizationFactor * m_FRENormalizationFactor;
  // Root of the mean weighted squared distance over the kept pairs, times the scale value. A sum
  // of 50 over 200 pairs gives 0.5 at scale 1 and 1.0 at scale 2.
  auto fre = [&](double weightedSquaredSum) {
    return std::sqrt(scaleSquared * weightedSquaredSum / static_cast<double>(keptCount));
  };
  // Pairs at the identity transform. This error is the final one if no iteration runs.
  double currentFRE = fre(pairing.Pair(transform, pairs));
  // Infinity makes the first change infinite, so no finite threshold can stop the loop before its
  // first fit.
  double previousFRE = std::numeric_limits<double>::infinity();
  int iterations = 0;
  // With a threshold of 0.001, a step from 0.5 to 0.4995 ends the loop. A threshold of 0 ends it
  // only when two successive errors are equal.
  while (iterations < m_MaxIterations && !(std::abs(previousFRE - currentFRE) <= m_Threshold))
  {
    // The first iteration uses the pairs already made before the loop; later ones must pair again
    // because the transform has changed.
    if (iterations > 0)
    {
      pairing.Pair(transform, pairs);
    }
    const aicp::RigidFitResult fit = aicp::FitWeightedRigidTransform(pairs, transform);
    // The fitted transform replaces the current one and is not composed with it, so it maps the
    // original moving points directly.
    transform = fit.transform;
    previousFRE = currentFRE;
    // This is the error of the fit on the pairs it was given, before any new pairing, so the
    // reported FRE belongs to the last fitted pairs.
    currentFRE = fre(fit.weightedSquaredSum);
    ++iterations;
  }

  m_Rotation = aicp::ToMatrix3D(transform.rotation);
  for (unsigned int r = 0; r < 3; ++r)
  {
    m_Translation[r] = transform.translation[r];
  }
  m_FRE = currentFRE;
  m_NumberOfIterations = iterations;
}

void AnisotropicIterativeClosestPointRegistration::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "MovingSurface: " << m_MovingSurface.GetPointer() << '\n'
     << indent << "FixedSurface: " << m_FixedSurface.GetPointer() << '\n'
     << indent << "Covariances (moving, fixed): " << m_CovarianceMatricesMovingSurface.size() << ", "
     << m_CovarianceMatricesFixedSurface.size() << '\n'
     << indent << "FRENormalizationFactor: " << m_FRENormalizationFactor << '\n'
     << indent << "MaxIterations: " << m_MaxIterations << '\n'
     << indent << "SearchRadius: " << m_SearchRadius << '\n'
     << indent << "Threshold: " << m_Threshold << '\n'
     << indent << "TrimFactor: " << m_TrimFactor << '\n'
     << indent << "Rotation: " << m_Rotation << indent << "Translation: " << m_Translation << '\n'
     << indent << "FRE: " << m_FRE << '\n'
     << indent << "NumberOfIterations: " << m_NumberOfIterations << '\n';
}

} // namespace orva
