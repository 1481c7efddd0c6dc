/*
 * Builds a kd-tree over the fixed points once, then answers each query in two stages. Find first
 * weighs the Euclidean nearest point and the previous partner, and turns the smaller weighted
 * distance into a radius beyond which no fixed point can win. It then weighs the points inside
 * that radius one by one. The constructor's maximum over the fixed eigenvalues lets one radius
 * hold for every candidate, whichever covariance it has.
 */
#include "orvaAnisotropicCorrespondenceSearch.h"

#include <vnl/algo/vnl_symmetric_eigensystem.h>
#include <vtkIdList.h>
#include <vtkKdTreePointLocator.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>

namespace orva::aicp
{

// Reads the diagonal and upper triangle only, so the matrix must be symmetric.
double LargestEigenvalue(const Mat3 & m)
{
  double l0 = 0.0;
  double l1 = 0.0;
  double l2 = 0.0;
  vnl_symmetric_eigensystem_compute_eigenvals(m(0, 0), m(0, 1), m(0, 2), m(1, 1), m(1, 2), m(2, 2), l0, l1, l2);
  return std::max({ l0, l1, l2 });
}

AnisotropicCorrespondenceSearch::AnisotropicCorrespondenceSearch(const std::vector<Vec3> & fixedPoints,
                                                                 const std::vector<Mat3> & fixedCovariances,
                                                                 double searchRadius)
  : m_FixedPoints(fixedPoints)
  , m_FixedCovariances(fixedCovariances)
  , m_SearchRadius(searchRadius)
{
  for (const Mat3 & covariance : fixedCovariances)
  {
    m_LargestFixedEigenvalue = std::max(m_LargestFixedEigenvalue, LargestEigenvalue(covariance));
  }
  auto points = vtkSmartPointer<vtkPoints>::New();
  // vtkPoints holds floats by default; doubles keep the tree's coordinates equal to those that
  // Find weighs. Point ids equal indices into fixedPoints.
  points->SetDataTypeToDouble();
  points->SetNumberOfPoints(static_cast<vtkIdType>(fixedPoints.size()));
  for (std::size_t i = 0; i < fixedPoints.size(); ++i)
  {
    points->SetPoint(static_cast<vtkIdType>(i), fixedPoints[i].data());
  }
  m_FixedPolyData = vtkSmartPointer<vtkPolyData>::New();
  m_FixedPolyData->SetPoints(points);
  m_Locator = vtkSmartPointer<vtkKdTreePointLocator>::New();
  m_Locator->SetDataSet(m_FixedPolyData);
  m_Locator->BuildLocator();
  m_Candidates = vtkSmartPointer<vtkIdList>::New();
}

AnisotropicCorrespondenceSearch::~AnisotropicCorrespondenceSearch() = default;

Correspondence AnisotropicCorrespondenceSearch::Find(const Vec3 & x, const Mat3 & movingCovariance,
                                                     double largestMovingEigenvalue, vtkIdType previousPartner) const
{
  auto weighedDistance = [&](vtkIdType j) {
    return InverseQuadraticForm(movingCovariance + m_FixedCovariances[j], x - m_FixedPoints[j]);
  };

  Correspondence best;
  // The search radius does not apply here, so a distant point still gets a partner. The fixed set
  // must not be empty.
  best.fixedIndex = m_Locator->FindClosestPoint(x.data());
  const double nearestDistance = (x - m_FixedPoints[best.fixedIndex]).Norm();
  best.weightedSquaredDistance = weighedDistance(best.fixedIndex);
  if (previousPartner >= 0 && previousPartner != best.fixedIndex)
  {
    const double previousDistance = weighedDistance(previousPartner);
    if (previousDistance < best.weightedSquaredDistance)
    {
      best.fixedIndex = previousPartner;
      best.weightedSquaredDistance = previousDistance;
    }
  }

  // A point y beats the best so far only if |x - y|^2 <= d * (largest eigenvalue of Sx + Sy). None
  // does when that radius reaches no further than the Euclidean nearest point.
  const double radius = std::min(m_SearchRadius, std::sqrt(best.weightedSquaredDistance *
                                                           (largestMovingEigenvalue + m_LargestFixedEigenvalue)));
  // With a weighted distance of 4 and largest eigenvalues 1 and 8 the bound is sqrt(4 * 9) = 6. A
  // search radius of 5 cuts it to 5, and a nearest point 5 or more away ends the search.
  if (radius <= nearestDistance)
  {
    return best;
  }
  m_Locator->FindPointsWithinRadius(radius, x.data(), m_Candidates);
  for (vtkIdType k = 0; k < m_Candidates->GetNumberOfIds(); ++k)
  {
    const vtkIdType j = m_Candidates->GetId(k);
    const double distance = weighedDistance(j);
    // The strict comparison keeps the earlier choice on a tie.
    if (distance < best.weightedSquaredDistance)
    {
      best.fixedIndex = j;
      best.weightedSquaredDistance = distance;
    }
  }
  return best;
}

} // namespace orva::aicp
