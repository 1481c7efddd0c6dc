#ifndef orvaTrimmedPairing_h
#define orvaTrimmedPairing_h

#include "orvaAnisotropicCorrespondenceSearch.h"
#include "orvaWeightedRigidFit.h"

#include <cstddef>
#include <vector>

namespace orva::aicp
{

/** The correspondence step of the anisotropic ICP: pairs every moving point, moved by the current
 *  transform (its covariance turned with it), with its anisotropically nearest fixed point, and
 *  keeps the `keptCount` pairs of least weighted distance. Each point's partner is remembered as a
 *  candidate for the next pairing. The point and covariance lists must outlive the pairing. */
class TrimmedPairing
{
public:
  TrimmedPairing(const std::vector<Vec3> & movingPoints, const std::vector<Mat3> & movingCovariances,
                 const std::vector<Vec3> & fixedPoints, const std::vector<Mat3> & fixedCovariances, double searchRadius,
                 std::size_t keptCount);

  /** Fills `pairs` with the kept pairs (moving points as given, not moved) and returns the sum of
   *  their weighted squared distances at the transform. */
  double Pair(const RigidTransform & transform, WeightedPointPairs & pairs);

private:
  const std::vector<Vec3> & m_MovingPoints;
  const std::vector<Mat3> & m_MovingCovariances;
  const std::vector<Vec3> & m_FixedPoints;
  const std::vector<Mat3> & m_FixedCovariances;
  std::size_t m_KeptCount;
  AnisotropicCorrespondenceSearch m_Search;
  std::vector<double> m_LargestMovingEigenvalues;
  std::vector<Correspondence> m_Correspondences;
  std::vector<std::size_t> m_Order;
};

} // namespace orva::aicp

#endif
