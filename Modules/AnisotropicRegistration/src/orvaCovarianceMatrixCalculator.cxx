/*
 * Turns each surface vertex into a covariance by gathering a patch, the vertex first and its
 * neighbours after it, and passing it to PatchCovariance. The neighbourhoods of all vertices are
 * found once, before the loop. Matrices collect in a local list that becomes the result only when
 * every vertex has succeeded. An exception therefore leaves an empty list and a mean variance of
 * 0, not the values of an earlier run.
 */
#include "orvaCovarianceMatrixCalculator.h"

#include "orvaException.h"
#include "orvaMatrixConversion.h"
#include "orvaPatchCovariance.h"
#include "orvaVertexNeighborhoods.h"

#include <vtkPolyData.h>

namespace orva
{

void CovarianceMatrixCalculator::ComputeCovarianceMatrices()
{
  m_CovarianceMatrices.clear();
  m_MeanVariance = 0.0;
  vtkPolyData * polyData = m_InputSurface ? m_InputSurface->GetVtkPolyData(0) : nullptr;
  if (polyData == nullptr)
  {
    orvaThrow("Covariance matrices need an input surface.");
  }
  const vtkIdType pointCount = polyData->GetNumberOfPoints();
  if (pointCount < 3)
  {
    orvaThrow("Covariance matrices need a surface of at least 3 points; it has " << pointCount << ".");
  }
  // The ratio's range test is negated so that NaN is rejected as well.
  if (m_NeighborRings < 1 || m_NearestNeighbors < 2 || !(m_MinimumVarianceRatio > 0.0 && m_MinimumVarianceRatio <= 1.0))
  {
    orvaThrow("Covariance parameters out of range: neighbour rings "
              << m_NeighborRings << " (at least 1), nearest neighbours " << m_NearestNeighbors
              << " (at least 2), minimum variance ratio " << m_MinimumVarianceRatio << " (above 0, at most 1).");
  }

  const auto neighborhoods = aicp::VertexNeighborhoods(polyData, m_NeighborRings, m_NearestNeighbors);
  CovarianceMatrixList covariances(static_cast<std::size_t>(pointCount));
  double varianceSum = 0.0;
  std::vector<aicp::Vec3> patch;
  for (vtkIdType i = 0; i < pointCount; ++i)
  {
    // One buffer serves all vertices and is overwritten in full each time. A vertex with 6
    // neighbours gives a patch of 7 points, fitted by a plane; 8 neighbours give 9 points and a
    // quadric.
    patch.resize(neighborhoods[i].size() + 1);
    polyData->GetPoint(i, patch[0].data());
    for (std::size_t k = 0; k < neighborhoods[i].size(); ++k)
    {
      polyData->GetPoint(neighborhoods[i][k], patch[k + 1].data());
    }
    const aicp::Mat3 covariance = aicp::PatchCovariance(patch, m_MinimumVarianceRatio);
    // Comparing with exactly zero works because PatchCovariance returns a zero matrix for a patch
    // without spread, and otherwise raises every variance to a positive floor.
    if (covariance.Trace() == 0.0)
    {
      orvaThrow("Vertex " << i
                          << " has no covariance: all its neighbours lie on it (duplicate points; clean the "
                             "surface first).");
    }
    covariances[static_cast<std::size_t>(i)] = aicp::ToMatrix3D(covariance);
    // Variances of 4, 4 and 1 add 3 to the sum.
    varianceSum += covariance.Trace() / 3.0;
  }
  m_CovarianceMatrices.swap(covariances);
  m_MeanVariance = varianceSum / static_cast<double>(pointCount);
}

void CovarianceMatrixCalculator::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "InputSurface: " << m_InputSurface.GetPointer() << '\n'
     << indent << "NeighborRings: " << m_NeighborRings << '\n'
     << indent << "NearestNeighbors: " << m_NearestNeighbors << '\n'
     << indent << "MinimumVarianceRatio: " << m_MinimumVarianceRatio << '\n'
     << indent << "Covariances: " << m_CovarianceMatrices.size() << '\n'
     << indent << "MeanVariance: " << m_MeanVariance << '\n';
}

} // namespace orva
