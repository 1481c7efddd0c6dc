// The anisotropic ICP on real surfaces (a femur, a planar hand contour) with known transforms, and
// the inputs it refuses.
#include "AnisotropicTestSupport.h"
#include "orvaAnisotropicIterativeClosestPointRegistration.h"
#include "orvaCovarianceMatrixCalculator.h"
#include "orvaRegistrationScenario.h"

#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"

#include <vtkClipPolyData.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <limits>

namespace
{

namespace fs = std::filesystem;
using orva::AnisotropicIterativeClosestPointRegistration;
using orva::AnisotropicRegistrationCommon;
using orva::Surface;
using orva::testing::RegistrationScenario;
using orva::testing::RegistrationScenarioSettings;
using CovarianceMatrixList = AnisotropicRegistrationCommon::CovarianceMatrixList;

const fs::path FemurFolder = tarvic::testing::SharedDataDir() / "statismo" / "femur_meshes";
const fs::path HandFolder = tarvic::testing::SharedDataDir() / "statismo" / "hand_polydata";

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body,
// ahead of any loading of data. Inside a helper it would leave only the helper and the test would
// run on.
#define SKIP_WITHOUT_SHARED_DATA()                                                                                          \
  if (!fs::exists(tarvic::testing::SharedDataDir()))                                                                        \
  GTEST_SKIP() << "no shared data folder at " << tarvic::testing::SharedDataDir()

/** Covariances of a surface and their mean variance. */
struct Covariances
{
  CovarianceMatrixList matrices;
  double meanVariance = 0.0;
};

// The matrices are kept by value in the result because the calculator is released when this
// function returns. The getters are read only after ComputeCovarianceMatrices has run.
Covariances CovariancesOf(Surface * surface)
{
  auto calculator = orva::CovarianceMatrixCalculator::New();
  calculator->SetInputSurface(surface);
  calculator->ComputeCovarianceMatrices();
  return { calculator->GetCovarianceMatrices(), calculator->GetMeanVariance() };
}

/** A registration of `moving` onto `fixed` set up as the workbench does it. */
AnisotropicIterativeClosestPointRegistration::Pointer Configured(Surface * moving, Surface * fixed, double trimFactor = 0.0)
{
  // The covariances belong to the surfaces passed in here, one matrix per point. A test that later
  // sets another surface has to set matching covariances too, as the TwoMovingPoints case does.
  const Covariances movingCovariances = CovariancesOf(moving);
  const Covariances fixedCovariances = CovariancesOf(fixed);
  auto registration = AnisotropicIterativeClosestPointRegistration::New();
  registration->SetMovingSurface(moving);
  registration->SetFixedSurface(fixed);
  registration->SetCovarianceMatricesMovingSurface(movingCovariances.matrices);
  registration->SetCovarianceMatricesFixedSurface(fixedCovariances.matrices);
  // The variances of two independent localisation errors add up, so the root of the summed means
  // is the typical size of a pair's error. Mean variances of 0.09 and 0.16, for example, give 0.5.
  registration->SetFRENormalizationFactor(std::sqrt(movingCovariances.meanVariance + fixedCovariances.meanVariance));
  registration->SetMaxIterations(1000);
  registration->SetSearchRadius(30.0);
  registration->SetThreshold(1e-6);
  registration->SetTrimFactor(trimFactor);
  return registration;
}

/** Rotation error (degrees) and displacement error at the moving surface's centroid (mm). */
struct Errors
{
  double rotation;
  double displacement;
};

// The displacement is compared at the centroid, not as a difference of translation vectors. A
// translation also depends on how far the surface lies from the origin: there, a tiny rotation
// error would show up as a large translation error even when the surfaces coincide.
Errors ErrorsOf(const AnisotropicIterativeClosestPointRegistration & registration, const RegistrationScenario & s)
{
  return { orva::testing::RotationErrorDegrees(registration.GetRotation(), s.rotation),
           orva::testing::DisplacementError(registration.GetRotation(), registration.GetTranslation(), s.rotation,
                                            s.translation, orva::testing::SurfaceCentroid(s.movingSurface)) };
}

// The two vertex counts differ, so the surfaces are separate samplings of one bone and a moving
// vertex has in general no exact partner. Tests that need other conditions change the returned
// settings.
RegistrationScenarioSettings FemurSettings()
{
  RegistrationScenarioSettings settings;
  settings.surfacePath = FemurFolder / "VSD001_femur.vtk";
  settings.landmarkPath = FemurFolder / "VSD001-lm.csv";
  settings.fixedVertices = 9000;
  settings.movingVertices = 4000;
  return settings;
}

TEST(AnisotropicICP, RecoversAKnownTransformOfARealFemurUnderAnisotropicNoise)
{
  SKIP_WITHOUT_SHARED_DATA();
  // Another sampling of the femur, moved by 5 degrees and (3, -2, 4) mm, with noise of 1 mm along
  // a scanner's viewing direction and 0.1 mm across it.
  RegistrationScenarioSettings settings = FemurSettings();
  settings.noiseAlong = 1.0;
  settings.noiseAcross = 0.1;
  const RegistrationScenario scenario = orva::testing::MakeRegistrationScenario(settings);
  vtkPolyData * moving = scenario.movingSurface->GetVtkPolyData(0);
  // GetPoint returns a pointer to storage that VTK reuses, so the coordinates are put into a point
  // of their own before the registration runs.
  const orva::Point3D firstPointBefore(moving->GetPoint(0));

  auto registration = Configured(scenario.movingSurface, scenario.fixedSurface);
  registration->Update();

  const Errors errors = ErrorsOf(*registration, scenario);
  EXPECT_LT(errors.rotation, 0.5);
  EXPECT_LT(errors.displacement, 0.5);
  // More than one iteration shows that the surfaces did not match at the start; fewer than the
  // limit of 1000 shows that the run ended by converging and was not cut off.
  EXPECT_GT(registration->GetNumberOfIterations(), 1);
  EXPECT_LT(registration->GetNumberOfIterations(), 1000);
  // The FRE is a weighted distance of the noisy pairs: of the order of the noise, not zero.
  EXPECT_GT(registration->GetFRE(), 0.1);
  EXPECT_LT(registration->GetFRE(), 5.0);
  // Checked first, so that the target error below is known to rest on all four landmarks and
  // cannot be small merely because the list is empty.
  ASSERT_EQ(scenario.movingTargets->GetSize(), 4);
  const double tre = AnisotropicRegistrationCommon::ComputeTargetRegistrationError(scenario.movingTargets,
                                                                                   scenario.fixedTargets,
                                                                                   registration->GetRotation(),
                                                                                   registration->GetTranslation());
  EXPECT_LT(tre, 0.5);
  EXPECT_EQ(orva::Point3D(moving->GetPoint(0)), firstPointBefore) << "the moving surface itself must not move";
  std::cout << "rotation error " << errors.rotation << " deg, displacement error " << errors.displacement << " mm, FRE "
            << registration->GetFRE() << ", TRE " << tre << " mm, iterations " << registration->GetNumberOfIterations()
            << '\n';
}

TEST(AnisotropicICP, RecoversAnExactCopyExactly)
{
  SKIP_WITHOUT_SHARED_DATA();
  // The same vertices, moved and not disturbed: every pair is exact at the true transform.
  RegistrationScenarioSettings settings = FemurSettings();
  settings.movingVertices = 0;
  settings.fixedVertices = 4000;
  settings.rotationDegrees = 12.0;
  const RegistrationScenario scenario = orva::testing::MakeRegistrationScenario(settings);

  auto registration = Configured(scenario.movingSurface, scenario.fixedSurface);
  registration->Update();

  const Errors errors = ErrorsOf(*registration, scenario);
  // The bound is far tighter than the 0.5 of the noisy case: with identical vertices the residual
  // at the true transform is zero, so only rounding and the stopping threshold are left.
  EXPECT_LT(errors.rotation, 1e-6);
  EXPECT_LT(errors.displacement, 1e-6);
  EXPECT_LT(registration->GetFRE(), 1e-3);
}

// Shared by the clipping and by Overlap, which must use the same height for the measured share to
// describe the cut surface.
constexpr double CutHeight = 90.0;

/** The femur scenario with the fixed femur's top fifth cut off (above z = 90 mm), which leaves
 *  about 68 % of the moving vertices a counterpart; the moving femur is whole. */
RegistrationScenario PartialFemurScenario(long fixedVertices, long movingVertices)
{
  RegistrationScenarioSettings settings = FemurSettings();
  settings.fixedVertices = fixedVertices;
  settings.movingVertices = movingVertices;
  settings.noiseAlong = 0.3;
  settings.noiseAcross = 0.3;
  RegistrationScenario scenario = orva::testing::MakeRegistrationScenario(settings);
  vtkNew<vtkPlane> cut;
  cut->SetOrigin(0.0, 0.0, CutHeight);
  // vtkClipPolyData keeps the side where the plane function is positive. With the normal pointing
  // down the function is 90 - z: a point at z = 80 gives +10 and stays, one at z = 100 gives -10
  // and goes.
  cut->SetNormal(0.0, 0.0, -1.0);
  vtkNew<vtkClipPolyData> clip;
  clip->SetInputData(scenario.fixedSurface->GetVtkPolyData(0));
  clip->SetClipFunction(cut);
  clip->Update();
  // Only the fixed surface is exchanged. Clipping does not move what it keeps, so the scenario's
  // rotation and translation remain the right answer.
  scenario.fixedSurface = Surface::New();
  scenario.fixedSurface->SetVtkPolyData(clip->GetOutput());
  return scenario;
}

/** The share of moving vertices that the true transform puts below the cut. */
double Overlap(const RegistrationScenario & s)
{
  vtkPolyData * moving = s.movingSurface->GetVtkPolyData(0);
  int inside = 0;
  for (vtkIdType i = 0; i < moving->GetNumberOfPoints(); ++i)
  {
    // The cut is defined in the fixed surface's frame, so each moving vertex has to be carried
    // there by the true transform before its height is compared.
    const orva::Point3D p = s.rotation * orva::Point3D(moving->GetPoint(i)) + s.translation;
    inside += p[2] < CutHeight ? 1 : 0;
  }
  return static_cast<double>(inside) / moving->GetNumberOfPoints();
}

TEST(AnisotropicICP, TrimmingIgnoresThePartWithoutCounterpart)
{
  SKIP_WITHOUT_SHARED_DATA();
  // Keeping the best 60 % of the pairs registers the whole femur onto the cut one; keeping all
  // pulls it towards the missing end.
  const RegistrationScenario scenario = PartialFemurScenario(9000, 4000);
  // The trim factor of 0.6 below must stay under the overlap. With an overlap of 0.5, a sixth of
  // the kept pairs would have to come from vertices without a counterpart, and the small errors
  // expected here could not be relied on.
  ASSERT_GT(Overlap(scenario), 0.6);

  auto trimmed = Configured(scenario.movingSurface, scenario.fixedSurface, 0.6);
  trimmed->Update();
  auto untrimmed = Configured(scenario.movingSurface, scenario.fixedSurface, 0.0);
  untrimmed->Update();

  const Errors trimmedErrors = ErrorsOf(*trimmed, scenario);
  const Errors untrimmedErrors = ErrorsOf(*untrimmed, scenario);
  EXPECT_LT(trimmedErrors.rotation, 0.5);
  EXPECT_LT(trimmedErrors.displacement, 0.5);
  // A relative bound: it shows that the trimming makes the difference, and that this scenario is
  // not one which registers well either way.
  EXPECT_GT(untrimmedErrors.displacement, 10.0 * trimmedErrors.displacement);
}

TEST(AnisotropicICP, ErrorNeverRisesFromIterationToIteration)
{
  SKIP_WITHOUT_SHARED_DATA();
  // Untrimmed on the cut femur, a third of the moving points pair with far points, some beyond the
  // search radius: still each iteration lowers the FRE (or keeps it), and the run ends.
  const RegistrationScenario scenario = PartialFemurScenario(3000, 1500);
  auto registration = Configured(scenario.movingSurface, scenario.fixedSurface, 0.0);
  registration->SetSearchRadius(10.0);
  // Infinity lets the first run pass with any number as its FRE, while a NaN still fails the
  // comparison.
  double previousFRE = std::numeric_limits<double>::infinity();
  // The course of the error is sampled by running again with the limit raised by one. The run with
  // limit 0 gives the FRE of the starting position, against which the first iteration is measured.
  for (int iterations = 0; iterations <= 12; ++iterations)
  {
    registration->SetMaxIterations(iterations);
    registration->Update();
    // The relative slack of 1e-12 allows for rounding once successive runs end at practically the
    // same transform.
    EXPECT_LE(registration->GetFRE(), previousFRE * (1.0 + 1e-12)) << "after " << iterations << " iterations";
    previousFRE = registration->GetFRE();
  }
  registration->SetMaxIterations(1000);
  registration->Update();
  EXPECT_LT(registration->GetNumberOfIterations(), 1000);
}

TEST(AnisotropicICP, RegistersAPlanarContour)
{
  SKIP_WITHOUT_SHARED_DATA();
  // A hand outline (a closed polyline in z = 0): its covariances are flat in two directions, yet
  // positive definite, and an in-plane rotation and shift are found.
  RegistrationScenarioSettings settings;
  settings.surfacePath = HandFolder / "hand-0.vtk";
  settings.rotationDegrees = 8.0;
  // Turning about z and shifting within the plane keep the moved outline in z = 0, so both
  // contours stay coplanar.
  settings.rotationAxis = { { 0.0, 0.0, 1.0 } };
  settings.displacement = { { 4.0, -3.0, 0.0 } };
  const RegistrationScenario scenario = orva::testing::MakeRegistrationScenario(settings);

  auto registration = Configured(scenario.movingSurface, scenario.fixedSurface);
  registration->Update();

  const Errors errors = ErrorsOf(*registration, scenario);
  EXPECT_LT(errors.rotation, 0.5);
  EXPECT_LT(errors.displacement, 0.5);
}

/** A small sphere and a shifted copy, configured for registration. */
class SmallRegistration : public ::testing::Test
{
protected:
  // The member initialisers below create both surfaces before this body runs. GoogleTest builds a
  // new fixture for each test, so a test may change the registration without affecting the others.
  SmallRegistration()
  {
    fixed->SetVtkPolyData(tarvic::testing::MakeIcosphere(2, 20.0));
    moving->SetVtkPolyData(tarvic::testing::MakeIcosphere(2, 20.0, { 1.0, 0.5, -0.5 }));
    registration = Configured(moving, fixed);
  }
  Surface::Pointer fixed = Surface::New();
  Surface::Pointer moving = Surface::New();
  AnisotropicIterativeClosestPointRegistration::Pointer registration;
};

TEST_F(SmallRegistration, IterationLimitIsKeptAndZeroLeavesTheIdentity)
{
  registration->SetMaxIterations(0);
  registration->Update();
  EXPECT_EQ(registration->GetNumberOfIterations(), 0);
  // Compared exactly: with no iteration allowed, the translation has to be the untouched zero and
  // not a computed value close to it.
  EXPECT_EQ(registration->GetTranslation().GetNorm(), 0.0);
  EXPECT_GT(registration->GetFRE(), 0.5); // the FRE of the identity

  registration->SetMaxIterations(2);
  registration->Update();
  // Exactly 2 means that the limit ended the run; this start is too far off to converge so soon.
  EXPECT_EQ(registration->GetNumberOfIterations(), 2);

  registration->SetMaxIterations(1000);
  registration->Update();
  EXPECT_LT(registration->GetNumberOfIterations(), 1000);
  // The moving sphere is centred at c = (1, 0.5, -0.5) and the fixed one at the origin. The
  // transform x -> R x + t therefore needs t = -R c, which is (-1, -0.5, 0.5) for a rotation close
  // to the identity.
  EXPECT_NEAR(registration->GetTranslation()[0], -1.0, 1e-3);
  EXPECT_NEAR(registration->GetTranslation()[1], -0.5, 1e-3);
  EXPECT_NEAR(registration->GetTranslation()[2], 0.5, 1e-3);
}

TEST_F(SmallRegistration, OneSurfaceAsBothGivesTheIdentity)
{
  registration = Configured(moving, moving);
  registration->Update();
  // Each point already lies on its own partner at distance zero, so the first iteration finds
  // nothing to improve and the run stops there.
  EXPECT_EQ(registration->GetNumberOfIterations(), 1);
  EXPECT_LT(registration->GetTranslation().GetNorm(), 1e-12);
  EXPECT_NEAR(registration->GetRotation()(0, 0), 1.0, 1e-12);
  EXPECT_LT(registration->GetFRE(), 1e-12);
}

// One way to spoil a valid registration. The name becomes part of the test's name, so it must be
// unique and made of letters and digits; the message is the text expected in the error.
struct BadInput
{
  const char * name;
  std::function<void(AnisotropicIterativeClosestPointRegistration &)> spoil;
  const char * message;
};

// GoogleTest prints a parameter through this operator. It has to stand in the namespace of
// BadInput to be found by argument-dependent lookup.
std::ostream & operator<<(std::ostream & os, const BadInput & input)
{
  return os << input.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from SmallRegistration.
class RegistrationRefusal : public SmallRegistration, public ::testing::WithParamInterface<BadInput>
{
};

// Works on its own copy of the list and changes matrix 5 alone, which is why the expected messages
// name that index. The list needs at least six matrices.
CovarianceMatrixList Spoilt(CovarianceMatrixList matrices, double a01, double a10, double a22)
{
  matrices[5](0, 1) = a01;
  matrices[5](1, 0) = a10;
  matrices[5](2, 2) = a22;
  return matrices;
}

TEST_P(RegistrationRefusal, ThrowsAClearErrorAndLeavesNoStaleResult)
{
  registration->Update(); // a good run first: its result must not survive the failed one
  // Without a nonzero count here, the zeros checked after the failed run would prove nothing about
  // clearing the earlier result.
  ASSERT_GT(registration->GetNumberOfIterations(), 0);
  GetParam().spoil(*registration);
  orva::aicp::testing::ExpectRefusal([&] { registration->Update(); }, GetParam().message);
  EXPECT_EQ(registration->GetNumberOfIterations(), 0);
  EXPECT_EQ(registration->GetTranslation().GetNorm(), 0.0);
  EXPECT_EQ(registration->GetFRE(), 0.0);
}

// At namespace scope the lambdas below can use it without a capture. NaN makes every ordered
// comparison false, so a range check written as "reject if less than zero" would let it through.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Each case breaks one thing in a valid setup, so the error can be traced to it. The spheres have
// 10 * 4^2 + 2 = 162 vertices, hence the lists of 162 matrices. In the last case 0.01 * 162 =
// 1.62, which the message reports as 2 pairs kept.
INSTANTIATE_TEST_SUITE_P(
  Inputs, RegistrationRefusal,
  ::testing::Values(
    BadInput{ "NoMovingSurface", [](auto & r) { r.SetMovingSurface(nullptr); }, "no moving surface" },
    BadInput{ "FixedSurfaceWithoutPolyData", [](auto & r) { r.SetFixedSurface(Surface::New()); }, "no fixed surface" },
    BadInput{ "TwoMovingPoints",
              [](auto & r) {
                vtkNew<vtkPoints> points;
                points->InsertNextPoint(0, 0, 0);
                points->InsertNextPoint(1, 0, 0);
                vtkNew<vtkPolyData> polyData;
                polyData->SetPoints(points);
                Surface::Pointer surface = Surface::New();
                surface->SetVtkPolyData(polyData);
                r.SetMovingSurface(surface);
                // Two matrices for two points: the counts agree, so the number of points is the
                // only thing left to refuse.
                r.SetCovarianceMatricesMovingSurface(CovarianceMatrixList(2, orva::Matrix3D::GetIdentity()));
              },
              "has 2 points" },
    BadInput{ "CovarianceCountMismatch",
              [](auto & r) { r.SetCovarianceMatricesFixedSurface(CovarianceMatrixList(3, orva::Matrix3D::GetIdentity())); },
              "3 covariance matrices" },
    BadInput{ "ZeroCovariance",
              [](auto & r) {
                // The count is right and the other matrices are valid, so the refusal has to come
                // from matrix 7 itself.
                CovarianceMatrixList matrices(162, orva::Matrix3D::GetIdentity());
                matrices[7].Fill(0.0);
                r.SetCovarianceMatricesMovingSurface(matrices);
              },
              "Covariance matrix 7 of the moving surface is degenerate" },
    BadInput{ "AsymmetricCovariance",
              [](auto & r) {
                // Only the symmetry is broken: the average of 0.5 and 0.1 in both places would
                // give a positive definite matrix, so a test of definiteness that symmetrises
                // first would miss it.
                r.SetCovarianceMatricesFixedSurface(
                  Spoilt(CovarianceMatrixList(162, orva::Matrix3D::GetIdentity()), 0.5, 0.1, 1.0));
              },
              "Covariance matrix 5 of the fixed surface is degenerate" },
    BadInput{ "IndefiniteCovariance",
              [](auto & r) {
                // The matrix becomes diag(1, 1, -0.1), which is symmetric and invertible but has a
                // negative variance. A check for a zero determinant alone would accept it.
                r.SetCovarianceMatricesFixedSurface(
                  Spoilt(CovarianceMatrixList(162, orva::Matrix3D::GetIdentity()), 0.0, 0.0, -0.1));
              },
              "Covariance matrix 5 of the fixed surface is degenerate" },
    BadInput{ "NaNCovariance",
              [](auto & r) {
                r.SetCovarianceMatricesFixedSurface(
                  Spoilt(CovarianceMatrixList(162, orva::Matrix3D::GetIdentity()), 0.0, 0.0, NaN));
              },
              "Covariance matrix 5 of the fixed surface is degenerate" },
    BadInput{ "ZeroScale", [](auto & r) { r.SetFRENormalizationFactor(0.0); }, "out of range" },
    BadInput{ "NegativeIterations", [](auto & r) { r.SetMaxIterations(-1); }, "out of range" },
    BadInput{ "ZeroSearchRadius", [](auto & r) { r.SetSearchRadius(0.0); }, "out of range" },
    BadInput{ "NegativeThreshold", [](auto & r) { r.SetThreshold(-1e-6); }, "out of range" },
    BadInput{ "NaNThreshold", [](auto & r) { r.SetThreshold(NaN); }, "out of range" },
    BadInput{ "TrimFactorAboveOne", [](auto & r) { r.SetTrimFactor(1.5); }, "out of range" },
    BadInput{ "TrimFactorKeepingTwoPairs", [](auto & r) { r.SetTrimFactor(0.01); }, "keeps 2 of 162" }),
  [](const auto & info) { return std::string(info.param.name); });

} // namespace
