#ifndef orvaAnisotropicCorrespondenceSearch_h
#define orvaAnisotropicCorrespondenceSearch_h

#include "orvaAnisotropicMath.h"

#include <vtkSmartPointer.h>

#include <vector>

class vtkIdList;
class vtkKdTreePointLocator;
class vtkPolyData;

namespace orva::aicp
{

/** The partner of one moving point. */
struct Correspondence
{
  vtkIdType fixedIndex = -1;
  /** e^T (Sx + Sy)^-1 e, e = x - y, with the covariances of the two points. */
  double weightedSquaredDistance = 0.0;
};

/** Finds, for a moving point x with covariance Sx, the fixed point y (covariance Sy) with the least
 *  weighted squared distance (x - y)^T (Sx + Sy)^-1 (x - y). A kd-tree over the fixed points gives
 *  the Euclidean nearest one first; since the weighted distance is at least |x - y|^2 over the
 *  largest eigenvalue of Sx + Sy, only fixed points within the radius that this bound allows (at most
 *  the search radius) can be nearer, and only those are weighed. The Euclidean nearest point is
 *  always a candidate, so every moving point finds a partner, and so is the point's partner of the
 *  last iteration, so that re-pairing never makes a pair worse (which keeps the registration's
 *  error falling from one iteration to the next even where the radius cuts the search short). */
class AnisotropicCorrespondenceSearch
{
public:
  /** `fixedPoints` and `fixedCovariances` must stay alive and unchanged while the search is used. */
  AnisotropicCorrespondenceSearch(const std::vector<Vec3> & fixedPoints, const std::vector<Mat3> & fixedCovariances,
                                  double searchRadius);
  ~AnisotropicCorrespondenceSearch();
  AnisotropicCorrespondenceSearch(const AnisotropicCorrespondenceSearch &) = delete;
  AnisotropicCorrespondenceSearch & operator=(const AnisotropicCorrespondenceSearch &) = delete;

  /** The partner of x. `largestMovingEigenvalue` is the largest eigenvalue of Sx; `previousPartner`
   *  the index of its last partner, or -1. */
  Correspondence Find(const Vec3 & x, const Mat3 & movingCovariance, double largestMovingEigenvalue,
                      vtkIdType previousPartner = -1) const;

private:
  const std::vector<Vec3> & m_FixedPoints;
  const std::vector<Mat3> & m_FixedCovariances;
  double m_SearchRadius;
  double m_LargestFixedEigenvalue = 0.0;
  vtkSmartPointer<vtkPolyData> m_FixedPolyData;
  vtkSmartPointer<vtkKdTreePointLocator> m_Locator;
  /** Scratch list of the candidates of one search (so one search object serves one thread). */
  vtkSmartPointer<vtkIdList> m_Candidates;
};

/** The largest eigenvalue of a symmetric matrix. */
double LargestEigenvalue(const Mat3 & symmetric);

} // namespace orva::aicp

#endif
