#ifndef orvaRegistrationScenario_h
#define orvaRegistrationScenario_h

#include "orvaAnisotropicRegistrationCommon.h"
#include "orvaPointSet.h"
#include "orvaSurface.h"

#include <array>
#include <filesystem>

namespace orva::testing
{

/** How to make a registration problem from a real surface. */
struct RegistrationScenarioSettings
{
  /** The surface the fixed surface is made from (any surface format the platform reads). */
  std::filesystem::path surfacePath;
  /** Fixed targets, one "name,x,y,z" line each; none when empty. */
  std::filesystem::path landmarkPath;
  /** The fixed surface is the input decimated to about this many vertices (0: the input as it is). */
  long fixedVertices = 0;
  /** The moving surface is the input decimated to about this many vertices (0: the fixed surface's
   *  vertices), so that its vertices sample the surface at other places than the fixed ones. */
  long movingVertices = 0;
  /** The true transform moves the moving surface onto the fixed one: a rotation by this angle about
   *  this axis through the fixed surface's centroid, then this displacement (mm). */
  double rotationDegrees = 5.0;
  std::array<double, 3> rotationAxis{ { 1.0, 2.0, 3.0 } };
  std::array<double, 3> displacement{ { 3.0, -2.0, 4.0 } };
  /** Gaussian noise on the moving vertices, in the fixed surface's frame: standard deviation (mm)
   *  along the direction and across it (a scanner's depth and lateral error). */
  std::array<double, 3> noiseDirection{ { 1.0, 0.0, 0.0 } };
  double noiseAlong = 0.0;
  double noiseAcross = 0.0;
  unsigned int seed = 1;
};

/** A registration problem and its answer. */
struct RegistrationScenario
{
  Surface::Pointer fixedSurface;
  Surface::Pointer movingSurface;
  /** The landmarks and their positions in the moving frame (empty sets without landmarks). */
  PointSet::Pointer fixedTargets;
  PointSet::Pointer movingTargets;
  /** The true transform: a moving point p belongs at R p + t. */
  AnisotropicRegistrationCommon::Rotation rotation;
  AnisotropicRegistrationCommon::Translation translation;
};

/** Makes the scenario; throws when the files cannot be read. */
RegistrationScenario MakeRegistrationScenario(const RegistrationScenarioSettings & settings);

/** The angle, in degrees, of the rotation that takes `truth` to `found`. */
double RotationErrorDegrees(const Matrix3D & found, const Matrix3D & truth);

/** How far apart the two transforms put the point (mm). */
double DisplacementError(const Matrix3D & foundRotation, const Vector3D & foundTranslation, const Matrix3D & trueRotation,
                         const Vector3D & trueTranslation, const Point3D & point);

/** The mean of a surface's points (time step 0). */
Point3D SurfaceCentroid(const Surface * surface);

} // namespace orva::testing

#endif
