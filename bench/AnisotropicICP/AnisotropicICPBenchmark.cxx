// Usage: AnisotropicICPBenchmark [moving vertices] [noise along] [noise across] [seed]
//   (defaults 10000, 1.0 mm, 0.1 mm, 1)
// Registers a real femur (VSD001, 18,934 vertices, fixed) with a copy decimated to the given number
// of vertices, moved by a known rigid transform (5 degrees about (1, 2, 3), 3, -2, 4 mm) and given
// Gaussian noise along a scanner's viewing direction x and across it. Runs the anisotropic ICP (per-
// vertex covariances from the local surface, then the registration) and VTK's isotropic
// vtkIterativeClosestPointTransform (rigid, every vertex a landmark) with the same threshold and
// iteration limit, once each, and prints for each: the rotation error, the displacement error at
// the moving surface's centroid, the target registration error over the femur's four landmarks,
// the RMS distance of the registered vertices to the fixed surface, the method's own error figure,
// iterations and time; then whether the anisotropic ICP was the more accurate and within 10 s.
#include "orvaAnisotropicIterativeClosestPointRegistration.h"
#include "orvaCovarianceMatrixCalculator.h"
#include "orvaRegistrationScenario.h"

#include <vtkCellLocator.h>
#include <vtkIterativeClosestPointTransform.h>
#include <vtkLandmarkTransform.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace
{

using orva::AnisotropicRegistrationCommon;
using orva::testing::RegistrationScenario;

// Both methods get this number. VTK compares it with the RMS distance, in mm, that the points
// moved between two iterations, so its run ends only once the surface has practically come to
// rest.
constexpr double Threshold = 1e-6;
constexpr int MaximumIterations = 1000;
constexpr double TimeLimit = 10.0;

// Seconds of a steady clock, which no adjustment of the system time can set back. Its zero point
// is arbitrary, so only the difference of two calls means anything.
double Now()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/** What one method found and how long it took. */
struct Outcome
{
  // Rotation and translation map the moving surface onto the fixed one: a vertex x goes to
  // rotation * x + translation. Both run functions must fill them in this direction, or Measure
  // compares them with the wrong transform.
  AnisotropicRegistrationCommon::Rotation rotation;
  AnisotropicRegistrationCommon::Translation translation;
  // Each method's own figure, FRE for one and VTK's mean distance for the other. The two measure
  // different things and must not be compared, which is why each row prints its kind beside it.
  double ownError = 0.0;
  int iterations = 0;
  double seconds = 0.0;
  // Already contained in seconds, not to be added to it; main subtracts it to get the registration
  // alone. It stays 0 for VTK, which uses no covariances.
  double covarianceSeconds = 0.0;
};

/** Errors of an outcome against the scenario's true transform. */
struct Accuracy
{
  // In degrees; the three errors below are in mm.
  double rotation = 0.0;
  double displacement = 0.0;
  double tre = 0.0;
  double surfaceDistance = 0.0;
};

// Times the covariances of both surfaces together with the registration, because the method cannot
// start without them. The clock therefore starts before the calculator is made.
Outcome RunAnisotropicICP(const RegistrationScenario & scenario)
{
  Outcome outcome;
  const double start = Now();
  auto calculator = orva::CovarianceMatrixCalculator::New();
  calculator->SetInputSurface(scenario.movingSurface);
  calculator->ComputeCovarianceMatrices();
  // Matrices and mean variance have to be read here, before the same calculator is given the fixed
  // surface and computes again.
  const auto movingCovariances = calculator->GetCovarianceMatrices();
  const double movingVariance = calculator->GetMeanVariance();
  calculator->SetInputSurface(scenario.fixedSurface);
  calculator->ComputeCovarianceMatrices();
  const auto fixedCovariances = calculator->GetCovarianceMatrices();
  const double fixedVariance = calculator->GetMeanVariance();
  outcome.covarianceSeconds = Now() - start;

  auto registration = orva::AnisotropicIterativeClosestPointRegistration::New();
  registration->SetMovingSurface(scenario.movingSurface);
  registration->SetFixedSurface(scenario.fixedSurface);
  registration->SetCovarianceMatricesMovingSurface(movingCovariances);
  registration->SetCovarianceMatricesFixedSurface(fixedCovariances);
  // Variances of independent errors add, and the root turns the sum back into a length. Mean
  // variances of 9 and 16 would give a factor of 5.
  registration->SetFRENormalizationFactor(std::sqrt(movingVariance + fixedVariance));
  registration->SetMaxIterations(MaximumIterations);
  registration->SetSearchRadius(30.0);
  registration->SetThreshold(Threshold);
  registration->SetTrimFactor(0.0);
  registration->Update();

  outcome.seconds = Now() - start;
  outcome.rotation = registration->GetRotation();
  outcome.translation = registration->GetTranslation();
  outcome.ownError = registration->GetFRE();
  outcome.iterations = registration->GetNumberOfIterations();
  return outcome;
}

// The clock also covers the search structure VTK builds over the fixed surface during Update, as
// no locator is handed in. The result is brought into the same form as that of RunAnisotropicICP,
// so that Measure treats both alike.
Outcome RunVtkICP(const RegistrationScenario & scenario)
{
  vtkPolyData * moving = scenario.movingSurface->GetVtkPolyData(0);
  const double start = Now();
  vtkNew<vtkIterativeClosestPointTransform> icp;
  icp->SetSource(moving);
  icp->SetTarget(scenario.fixedSurface->GetVtkPolyData(0));
  // The landmark transform would otherwise fit a similarity with a scale factor, and the 3 x 3
  // block read below would no longer be a pure rotation.
  icp->GetLandmarkTransform()->SetModeToRigidBody();
  // By default VTK takes only 200 landmarks from the source. Raising the limit to the vertex count
  // makes it use them all, as a comparison on equal data needs.
  icp->SetMaximumNumberOfLandmarks(static_cast<int>(moving->GetNumberOfPoints()));
  icp->SetMaximumNumberOfIterations(MaximumIterations);
  // The iteration starts from the identity, so it has to find the whole displacement by itself.
  icp->StartByMatchingCentroidsOff();
  // Off by default in VTK; without it the threshold would be ignored and the run would always use
  // up its 1000 iterations.
  icp->CheckMeanDistanceOn();
  icp->SetMeanDistanceModeToRMS();
  icp->SetMaximumMeanDistance(Threshold);
  icp->Update();

  Outcome outcome;
  outcome.seconds = Now() - start;
  // The matrix belongs to icp, so its elements are copied out before icp goes out of scope. It
  // acts on column vectors: the upper left 3 x 3 block is the rotation and the last column the
  // translation, so element (1, 3) is the shift along y.
  vtkMatrix4x4 * matrix = icp->GetMatrix();
  for (unsigned int r = 0; r < 3; ++r)
  {
    for (unsigned int c = 0; c < 3; ++c)
    {
      outcome.rotation(r, c) = matrix->GetElement(r, c);
    }
    outcome.translation[r] = matrix->GetElement(r, 3);
  }
  // How far the last iteration moved the points, not how far they lie from the fixed surface; main
  // labels it "last move" for that reason.
  outcome.ownError = icp->GetMeanDistance();
  outcome.iterations = icp->GetNumberOfIterations();
  return outcome;
}

/** RMS distance of the moving vertices, moved by the outcome, to the fixed surface's triangles. */
double SurfaceDistance(const RegistrationScenario & scenario, const Outcome & outcome)
{
  // Searches the triangles rather than the vertices: a point lying inside a triangle has distance
  // 0 however far the nearest corner is.
  vtkNew<vtkCellLocator> locator;
  locator->SetDataSet(scenario.fixedSurface->GetVtkPolyData(0));
  locator->BuildLocator();
  vtkNew<vtkPoints> moved;
  AnisotropicRegistrationCommon::TransformPoints(scenario.movingSurface->GetVtkPolyData(0)->GetPoints(), moved,
                                                 outcome.rotation, outcome.translation);
  double sum = 0.0;
  for (vtkIdType i = 0; i < moved->GetNumberOfPoints(); ++i)
  {
    double closest[3];
    vtkIdType cell = 0;
    int subId = 0;
    double squared = 0.0;
    // The last argument receives the squared distance, so it is summed as it is and the root is
    // taken once at the end. Distances of 3 and 4 mm give sqrt((9 + 16) / 2), about 3.54 mm.
    locator->FindClosestPoint(moved->GetPoint(i), closest, cell, subId, squared);
    sum += squared;
  }
  return std::sqrt(sum / static_cast<double>(moved->GetNumberOfPoints()));
}

// Applies one yardstick to both methods, using the known transform of the scenario instead of what
// the methods report. It runs after the timed part and adds nothing to the seconds.
Accuracy Measure(const RegistrationScenario & scenario, const Outcome & outcome)
{
  Accuracy accuracy;
  accuracy.rotation = orva::testing::RotationErrorDegrees(outcome.rotation, scenario.rotation);
  // Compared at the surface's centroid because the translation vector alone is the shift at the
  // origin, where a small rotation error may hide: 1 degree moves a point 100 mm from the axis by
  // about 1.75 mm.
  accuracy.displacement = orva::testing::DisplacementError(outcome.rotation, outcome.translation, scenario.rotation,
                                                           scenario.translation,
                                                           orva::testing::SurfaceCentroid(scenario.movingSurface));
  // Neither run function hands the landmarks to its method, so this error is independent of what
  // was minimised.
  accuracy.tre = AnisotropicRegistrationCommon::ComputeTargetRegistrationError(scenario.movingTargets, scenario.fixedTargets,
                                                                               outcome.rotation, outcome.translation);
  accuracy.surfaceDistance = SurfaceDistance(scenario, outcome);
  return accuracy;
}

// The field widths must match those of the heading that main prints. The own error uses %g, since
// a last move such as 5e-07 would show as 0.0000 in the fixed format of the other columns.
void PrintRow(const char * name, const Outcome & outcome, const Accuracy & accuracy, const char * ownErrorName)
{
  std::printf("%-20s %10.4f %10.4f %9.4f %10.4f %10.4g %-10s %6d %9.3f\n", name, accuracy.rotation, accuracy.displacement,
              accuracy.tre, accuracy.surfaceDistance, outcome.ownError, ownErrorName, outcome.iterations, outcome.seconds);
}

const char * YesNo(bool value)
{
  return value ? "yes" : "NO";
}

} // namespace

int main(int argc, char * argv[])
{
  const std::filesystem::path data = std::filesystem::path(TARVIC_SHARED_DATA_DIR) / "statismo" / "femur_meshes";
  orva::testing::RegistrationScenarioSettings settings;
  settings.surfacePath = data / "VSD001_femur.vtk";
  settings.landmarkPath = data / "VSD001-lm.csv";
  // The arguments are positional, so giving a seed means giving the three values before it as
  // well.
  settings.movingVertices = argc > 1 ? std::atol(argv[1]) : 10000;
  settings.noiseAlong = argc > 2 ? std::atof(argv[2]) : 1.0;
  settings.noiseAcross = argc > 3 ? std::atof(argv[3]) : 0.1;
  settings.seed = argc > 4 ? static_cast<unsigned int>(std::atoi(argv[4])) : 1;
  if (!std::filesystem::exists(settings.surfacePath))
  {
    std::fprintf(stderr, "No femur surface at %s\n", settings.surfacePath.c_str());
    return 1;
  }

  try
  {
    const RegistrationScenario scenario = orva::testing::MakeRegistrationScenario(settings);
    // Counted on the surface itself, as decimation need not hit the requested number exactly.
    const vtkIdType movingVertices = scenario.movingSurface->GetVtkPolyData(0)->GetNumberOfPoints();
    std::printf("Fixed surface: %lld vertices; moving surface: %lld vertices; noise %.2f mm along x, %.2f mm "
                "across (seed %u); true transform 5 deg about (1, 2, 3) and (3, -2, 4) mm\n",
                static_cast<long long>(scenario.fixedSurface->GetVtkPolyData(0)->GetNumberOfPoints()),
                static_cast<long long>(movingVertices), settings.noiseAlong, settings.noiseAcross, settings.seed);
    std::printf("%-20s %10s %10s %9s %10s %10s %-10s %6s %9s\n", "method", "rot (deg)", "disp (mm)", "TRE (mm)", "dist (mm)",
                "own error", "(kind)", "iter", "time (s)");
    // Both methods work on the same scenario, hence on the same decimated vertices and the same
    // noise.
    const Outcome anisotropic = RunAnisotropicICP(scenario);
    const Accuracy anisotropicAccuracy = Measure(scenario, anisotropic);
    PrintRow("anisotropic ICP", anisotropic, anisotropicAccuracy, "FRE");
    const Outcome isotropic = RunVtkICP(scenario);
    const Accuracy isotropicAccuracy = Measure(scenario, isotropic);
    PrintRow("VTK ICP (isotropic)", isotropic, isotropicAccuracy, "last move");

    std::printf("Anisotropic ICP time: %.3f s covariances of both surfaces, %.3f s registration\n",
                anisotropic.covarianceSeconds, anisotropic.seconds - anisotropic.covarianceSeconds);
    // Strictly smaller, so a tie prints NO. The verdicts are only printed and do not change the
    // exit code, which is 1 just for a missing surface file or an exception. The surface distance
    // is left out of the verdicts.
    std::printf("Anisotropic ICP more accurate: rotation %s, displacement %s, TRE %s\n",
                YesNo(anisotropicAccuracy.rotation < isotropicAccuracy.rotation),
                YesNo(anisotropicAccuracy.displacement < isotropicAccuracy.displacement),
                YesNo(anisotropicAccuracy.tre < isotropicAccuracy.tre));
    // The limit applies to the whole time, covariances included.
    std::printf("Anisotropic ICP on %lld vertices within %.0f s: %s\n", static_cast<long long>(movingVertices), TimeLimit,
                YesNo(anisotropic.seconds < TimeLimit));
  }
  catch (const std::exception & error)
  {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
