/*
 * Matches each moving point with a fixed point under a given transform and hands on only the
 * closest matches. The constructor sizes the per-point arrays once; each Pair call then searches
 * for every moving point, ranks the results by weighted distance and refills the caller's pairs.
 * The matches stay in m_Correspondences and seed the next call's searches, so state carries over
 * between calls.
 */
#include "orvaTrimmedPairing.h"

#include <algorithm>
#include <numeric>

namespace orva::aicp
{

TrimmedPairing::TrimmedPairing(const std::vector<Vec3> & movingPoints, const std::vector<Mat3> & movingCovariances,
                               const std::vector<Vec3> & fixedPoints, const std::vector<Mat3> & fixedCovariances,
                               double searchRadius, std::size_t keptCount)
  : m_MovingPoints(movingPoints)
  , m_MovingCovariances(movingCovariances)
  , m_FixedPoints(fixedPoints)
  , m_FixedCovariances(fixedCovariances)
  , m_KeptCount(std::min(keptCount, movingPoints.size()))
  , m_Search(fixedPoints, fixedCovariances, searchRadius)
  , m_LargestMovingEigenvalues(movingCovariances.size())
  , m_Correspondences(movingPoints.size())
  , m_Order(movingPoints.size())
{
  std::transform(movingCovariances.begin(), movingCovariances.end(), m_LargestMovingEigenvalues.begin(), LargestEigenvalue);
}

double TrimmedPairing::Pair(const RigidTransform & transform, WeightedPointPairs & pairs)
{
  for (std::size_t i = 0; i < m_MovingPoints.size(); ++i)
  {
    // Turning a covariance leaves its eigenvalues unchanged, so the value computed once in the
    // constructor still holds for the rotated matrix.
    m_Correspondences[i] = m_Search.Find(transform.Apply(m_MovingPoints[i]),
                                         RotateCovariance(transform.rotation, m_MovingCovariances[i]),
                                         m_LargestMovingEigenvalues[i], m_Correspondences[i].fixedIndex);
  }
  std::iota(m_Order.begin(), m_Order.end(), std::size_t{ 0 });
  if (m_KeptCount < m_Order.size())
  {
    // This only moves the m_KeptCount smallest distances to the front, in no particular order. The
    // sum and the set of pairs need no full sort.
    std::nth_element(m_Order.begin(), m_Order.begin() + static_cast<std::ptrdiff_t>(m_KeptCount), m_Order.end(),
                     [this](std::size_t a, std::size_t b) {
                       return m_Correspondences[a].weightedSquaredDistance < m_Correspondences[b].weightedSquaredDistance;
                     });
  }
  pairs.Clear();
  double sum = 0.0;
  for (std::size_t k = 0; k < m_KeptCount; ++k)
  {
    const std::size_t i = m_Order[k];
    const auto j = static_cast<std::size_t>(m_Correspondences[i].fixedIndex);
    pairs.Add(m_MovingPoints[i], m_MovingCovariances[i], m_FixedPoints[j], m_FixedCovariances[j]);
    sum += m_Correspondences[i].weightedSquaredDistance;
  }
  return sum;
}

} // namespace orva::aicp
