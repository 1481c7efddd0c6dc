#ifndef orvaAnisotropicIterativeClosestPointRegistration_h
#define orvaAnisotropicIterativeClosestPointRegistration_h

#include "orvaAnisotropicRegistrationCommon.h"
#include "orvaSurface.h"

#include <itkObject.h>
#include <itkObjectFactory.h>

namespace orva
{

/** Rigid registration of a moving surface X onto a fixed surface Y by the anisotropic
 *  iterative-closest-point algorithm: every point carries the covariance of its localisation
 *  error (see CovarianceMatrixCalculator), and both steps of each iteration lower the same
 *  anisotropically weighted error
 *
 *      FRE^2 = s^2 / K * sum_i e_i^T (R Sx_i R^T + Sy_j)^-1 e_i,   e_i = R x_i + t - y_j
 *
 *  over the K point pairs (x_i, y_j) in use, s being the scale value (FRENormalizationFactor):
 *  - correspondences: each moving point, moved by the current (R, t), is paired with the fixed
 *    point of least weighted distance, found with a kd-tree among the fixed points that can be
 *    nearer than its Euclidean nearest one, within the search radius (the Euclidean nearest point
 *    and the last partner are always candidates);
 *  - trimming: with a trim factor f in (0, 1], only the ceil(f N) pairs of least weighted distance
 *    are kept (f is the share of the moving surface that overlaps the fixed one);
 *  - fit: the rigid transform that minimises the weighted error of those pairs, found iteratively
 *    since the weights turn with the rotation.
 *  Neither step raises the error, so the FRE falls from iteration to iteration. The iterations
 *  start from the identity and stop when the FRE changes by no more than the threshold or after the
 *  maximum number of iterations. The moving point p goes to R p + t. Update() runs the whole
 *  registration in the calling thread and changes neither input. */
class AnisotropicIterativeClosestPointRegistration : public itk::Object
{
public:
  using Self = AnisotropicIterativeClosestPointRegistration;
  using Superclass = itk::Object;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using CovarianceMatrixList = AnisotropicRegistrationCommon::CovarianceMatrixList;
  using Rotation = AnisotropicRegistrationCommon::Rotation;
  using Translation = AnisotropicRegistrationCommon::Translation;

  itkNewMacro(Self);
  itkTypeMacro(AnisotropicIterativeClosestPointRegistration, itk::Object);

  /** The surface X that is moved (its polydata at time step 0). */
  itkSetObjectMacro(MovingSurface, Surface);
  itkGetModifiableObjectMacro(MovingSurface, Surface);
  /** The surface Y that stays (its polydata at time step 0). */
  itkSetObjectMacro(FixedSurface, Surface);
  itkGetModifiableObjectMacro(FixedSurface, Surface);
  /** One covariance per point of the moving surface, in its point order (copied). */
  void SetCovarianceMatricesMovingSurface(const CovarianceMatrixList & matrices);
  /** One covariance per point of the fixed surface, in its point order (copied). */
  void SetCovarianceMatricesFixedSurface(const CovarianceMatrixList & matrices);

  /** The scale value s of the FRE (above 0; default 1). With s = sqrt(mean variance of X + mean
   *  variance of Y) the weights average about one and the FRE reads in millimetres; for isotropic
   *  covariances it is then the root-mean-square distance of the pairs. It does not change R or t. */
  itkSetMacro(FRENormalizationFactor, double);
  itkGetConstMacro(FRENormalizationFactor, double);
  /** The most iterations to run (at least 0; default 1000). With 0 the result is the identity and
   *  its FRE. */
  itkSetMacro(MaxIterations, int);
  itkGetConstMacro(MaxIterations, int);
  /** Radius in mm around a moving point within which the correspondence search weighs fixed points
   *  (above 0; default 30); the Euclidean nearest fixed point is always weighed. */
  itkSetMacro(SearchRadius, double);
  itkGetConstMacro(SearchRadius, double);
  /** The iterations stop when the FRE changes by no more than this (at least 0; default 1e-6). */
  itkSetMacro(Threshold, double);
  itkGetConstMacro(Threshold, double);
  /** The share of moving points kept as pairs each iteration, those of least weighted distance:
   *  0 keeps all (no trimming; default), otherwise above 0 and at most 1. */
  itkSetMacro(TrimFactor, double);
  itkGetConstMacro(TrimFactor, double);

  /** Runs the registration. Throws orva::Exception (and leaves the identity as result) when a
   *  surface is missing or has fewer than 3 points, when a covariance list does not match its
   *  surface's points or holds a matrix that is not symmetric positive definite, when a parameter
   *  is out of range, or when trimming would keep fewer than 3 pairs. */
  void Update();

  /** The rotation R found by the last Update(). */
  itkGetConstReferenceMacro(Rotation, Rotation);
  /** The translation t found by the last Update(). */
  itkGetConstReferenceMacro(Translation, Translation);
  /** The weighted fiducial registration error at the result (formula above). */
  itkGetConstMacro(FRE, double);
  /** How many iterations the last Update() ran. */
  itkGetConstMacro(NumberOfIterations, int);

protected:
  AnisotropicIterativeClosestPointRegistration();
  ~AnisotropicIterativeClosestPointRegistration() override = default;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

private:
  void ResetResult();

  Surface::Pointer m_MovingSurface;
  Surface::Pointer m_FixedSurface;
  CovarianceMatrixList m_CovarianceMatricesMovingSurface;
  CovarianceMatrixList m_CovarianceMatricesFixedSurface;
  double m_FRENormalizationFactor = 1.0;
  int m_MaxIterations = 1000;
  double m_SearchRadius = 30.0;
  double m_Threshold = 1e-6;
  double m_TrimFactor = 0.0;

  Rotation m_Rotation;
  Translation m_Translation;
  double m_FRE = 0.0;
  int m_NumberOfIterations = 0;
};

} // namespace orva

#endif
