#ifndef orvaCovarianceMatrixCalculator_h
#define orvaCovarianceMatrixCalculator_h

#include "orvaAnisotropicRegistrationCommon.h"
#include "orvaSurface.h"

#include <itkObject.h>
#include <itkObjectFactory.h>

namespace orva
{

/** Estimates, for every vertex of a surface, the covariance of its localisation error from the
 *  local surface: the patch of the vertex and its neighbours. A vertex marks where the surface is
 *  well across the surface and poorly along it, so the covariance is wide in the tangent plane and
 *  narrow along the normal: in the patch's principal frame the two tangential variances are the
 *  patch's spread, and the normal variance is how far the patch scatters about a smooth fit (a
 *  plane, or a quadric for patches of 9 points or more), so that noise off the surface widens the
 *  covariance along the normal while the surface's own bending does not. No variance is allowed
 *  below `MinimumVarianceRatio` times the largest, so every matrix is positive definite (flat and
 *  planar patches included).
 *
 *  Neighbours are the vertices within `NeighborRings` edges of the surface's polygons, triangle
 *  strips and lines; a vertex with fewer than two such neighbours (a point cloud, a loose vertex)
 *  takes its `NearestNeighbors` nearest vertices instead. Covariances are in mm^2, in the surface's
 *  coordinates, one per point in point order. */
class CovarianceMatrixCalculator : public itk::Object
{
public:
  using Self = CovarianceMatrixCalculator;
  using Superclass = itk::Object;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using CovarianceMatrix = AnisotropicRegistrationCommon::CovarianceMatrix;
  using CovarianceMatrixList = AnisotropicRegistrationCommon::CovarianceMatrixList;

  itkNewMacro(Self);
  itkTypeMacro(CovarianceMatrixCalculator, itk::Object);

  /** The surface whose vertices get covariances (its polydata at time step 0). */
  itkSetObjectMacro(InputSurface, Surface);
  itkGetModifiableObjectMacro(InputSurface, Surface);

  /** How many edges away a vertex still counts as a neighbour (at least 1; default 1). */
  itkSetMacro(NeighborRings, unsigned int);
  itkGetConstMacro(NeighborRings, unsigned int);
  /** How many nearest vertices stand in for a vertex without a mesh neighbourhood (at least 2; default 8). */
  itkSetMacro(NearestNeighbors, unsigned int);
  itkGetConstMacro(NearestNeighbors, unsigned int);
  /** The least variance of a covariance as a share of its largest (0 < ratio <= 1; default 0.05). */
  itkSetMacro(MinimumVarianceRatio, double);
  itkGetConstMacro(MinimumVarianceRatio, double);

  /** Computes the covariances of the input's vertices. Throws orva::Exception when there is no
   *  input surface, when it has fewer than 3 points, when a parameter is out of range, or when all
   *  neighbours of a vertex lie on it (duplicate points: clean the surface first). */
  void ComputeCovarianceMatrices();

  /** One covariance per vertex, from the last computation. */
  const CovarianceMatrixList & GetCovarianceMatrices() const { return m_CovarianceMatrices; }
  /** The mean over the vertices of each covariance's mean eigenvalue (trace / 3), in mm^2. */
  itkGetConstMacro(MeanVariance, double);

protected:
  CovarianceMatrixCalculator() = default;
  ~CovarianceMatrixCalculator() override = default;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

private:
  Surface::Pointer m_InputSurface;
  unsigned int m_NeighborRings = 1;
  unsigned int m_NearestNeighbors = 8;
  double m_MinimumVarianceRatio = 0.05;
  CovarianceMatrixList m_CovarianceMatrices;
  double m_MeanVariance = 0.0;
};

} // namespace orva

#endif
