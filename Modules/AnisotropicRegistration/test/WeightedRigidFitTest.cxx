// The anisotropically weighted rigid fit against known transforms and against numeric derivatives
// of the weighted sum it minimises.
#include "AnisotropicTestSupport.h"
#include "orvaWeightedRigidFit.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

using namespace orva::aicp;
using orva::aicp::testing::AngleBetweenDegrees;
using orva::aicp::testing::IsRotation;
using orva::aicp::testing::RandomGeometry;

const Vec3 FarCentre(520.0, 460.0, -120.0); // far from the origin, as real scanner coordinates are

/** `count` moving points in a 100 mm box and their images under `truth`, with the given covariances. */
WeightedPointPairs ExactPairs(RandomGeometry & random, const RigidTransform & truth, int count, double leastVariance,
                              double largestVariance)
{
  WeightedPointPairs pairs;
  for (int i = 0; i < count; ++i)
  {
    const Vec3 x = random.Point(FarCentre, 50.0);
    pairs.Add(x, random.Covariance(leastVariance, largestVariance), truth.Apply(x),
              random.Covariance(leastVariance, largestVariance));
  }
  return pairs;
}

RigidTransform RandomTransform(RandomGeometry & random, double maximumAngle)
{
  RigidTransform transform;
  transform.rotation = random.Rotation(maximumAngle);
  transform.translation = Vec3(random.Uniform(-20, 20), random.Uniform(-20, 20), random.Uniform(-20, 20));
  return transform;
}

double TranslationDifference(const RigidTransform & a, const RigidTransform & b)
{
  // Compared where the points are, so that a rotation error far from the origin does not count twice.
  return (a.Apply(FarCentre) - b.Apply(FarCentre)).Norm();
}

struct ExactCase
{
  const char * name;
  double maximumAngle; // radians
  double leastVariance;
  double largestVariance;
  bool startAtTruth;
};

std::ostream & operator<<(std::ostream & os, const ExactCase & c)
{
  return os << c.name;
}

class WeightedRigidFitExact : public ::testing::TestWithParam<ExactCase>
{
};

TEST_P(WeightedRigidFitExact, RecoversTheTransformOfExactPairs)
{
  const ExactCase & c = GetParam();
  RandomGeometry random;
  const RigidTransform truth = RandomTransform(random, c.maximumAngle);
  const WeightedPointPairs pairs = ExactPairs(random, truth, 40, c.leastVariance, c.largestVariance);

  const RigidFitResult fit = FitWeightedRigidTransform(pairs, c.startAtTruth ? truth : RigidTransform());

  EXPECT_LT(AngleBetweenDegrees(fit.transform.rotation, truth.rotation), 1e-8);
  EXPECT_LT(TranslationDifference(fit.transform, truth), 1e-8);
  EXPECT_LT(fit.weightedSquaredSum, 1e-14);
  EXPECT_TRUE(IsRotation(fit.transform.rotation));
}

INSTANTIATE_TEST_SUITE_P(Cases, WeightedRigidFitExact,
                         ::testing::Values(ExactCase{ "Isotropic", 0.3, 1.0, 1.0, false },
                                           ExactCase{ "Anisotropic", 0.3, 0.001, 10.0, false },
                                           ExactCase{ "NearlyHalfTurn", 3.1, 0.001, 10.0, false },
                                           ExactCase{ "StartAtTruth", 1.0, 0.01, 5.0, true }),
                         [](const auto & info) { return std::string(info.param.name); });

TEST(WeightedRigidFit, DiscountsNoiseAlongTheDirectionsItsCovariancesCallUncertain)
{
  // Surface-like points: certain along one direction (their normal), uncertain across it. Noise of
  // a few millimetres only in the uncertain plane shifts the isotropic fit but hardly the weighted one.
  RandomGeometry random(11);
  const RigidTransform truth = RandomTransform(random, 0.2);
  WeightedPointPairs pairs;
  for (int i = 0; i < 200; ++i)
  {
    const Vec3 x = random.Point(FarCentre, 50.0);
    const Mat3 frame = random.Rotation(3.14159);
    Mat3 wide;
    wide(0, 0) = 9.0;
    wide(1, 1) = 9.0;
    wide(2, 2) = 1e-4;
    const Mat3 covariance = RotateCovariance(frame, wide);
    // Noise in the plane of the first two columns of the frame (in fixed coordinates).
    const Mat3 fixedFrame = truth.rotation * frame;
    const double a = random.Gaussian(3.0);
    const double b = random.Gaussian(3.0);
    const Vec3 noise(a * fixedFrame(0, 0) + b * fixedFrame(0, 1), a * fixedFrame(1, 0) + b * fixedFrame(1, 1),
                     a * fixedFrame(2, 0) + b * fixedFrame(2, 1));
    pairs.Add(x, covariance, truth.Apply(x) + noise, RotateCovariance(truth.rotation, covariance));
  }

  const RigidFitResult weighted = FitWeightedRigidTransform(pairs, RigidTransform());
  const RigidTransform isotropic = FitIsotropicRigidTransform(pairs.moving, pairs.fixed);

  EXPECT_LT(AngleBetweenDegrees(weighted.transform.rotation, truth.rotation), 0.005);
  EXPECT_LT(TranslationDifference(weighted.transform, truth), 0.005);
  EXPECT_GT(AngleBetweenDegrees(isotropic.rotation, truth.rotation), 0.05);
  EXPECT_GT(TranslationDifference(isotropic, truth), 0.1);
}

TEST(WeightedRigidFit, EndsWhereTheWeightedSumHasNoSlope)
{
  // Noisy pairs with strongly anisotropic covariances: at the result the weighted sum (its weights
  // turning with the rotation) must not fall in any of the six directions of motion; checked by
  // central differences of WeightedSquaredSum.
  RandomGeometry random(5);
  const RigidTransform truth = RandomTransform(random, 0.5);
  WeightedPointPairs pairs = ExactPairs(random, truth, 60, 0.01, 4.0);
  for (Vec3 & y : pairs.fixed)
  {
    y += Vec3(random.Gaussian(1.0), random.Gaussian(1.0), random.Gaussian(1.0));
  }
  const RigidFitResult fit = FitWeightedRigidTransform(pairs, RigidTransform());
  ASSERT_GT(fit.iterations, 0);
  EXPECT_DOUBLE_EQ(fit.weightedSquaredSum, WeightedSquaredSum(pairs, fit.transform));

  Vec3 centre;
  for (const Vec3 & x : pairs.moving)
  {
    centre += (1.0 / static_cast<double>(pairs.Size())) * fit.transform.Apply(x);
  }
  // The sum after turning the result by w about the centre and moving it by d.
  auto sumAfter = [&](const std::array<double, 6> & step) {
    const Mat3 turn = RotationFromVector(Vec3(step[0], step[1], step[2]));
    RigidTransform moved;
    moved.rotation = turn * fit.transform.rotation;
    moved.translation = turn * (fit.transform.translation - centre) + centre + Vec3(step[3], step[4], step[5]);
    return WeightedSquaredSum(pairs, moved);
  };
  for (unsigned int k = 0; k < 6; ++k)
  {
    const double h = k < 3 ? 1e-5 : 1e-4; // radians, millimetres
    std::array<double, 6> plus{};
    std::array<double, 6> minus{};
    plus[k] = h;
    minus[k] = -h;
    const double slope = (sumAfter(plus) - sumAfter(minus)) / (2.0 * h);
    const double curvature = (sumAfter(plus) - 2.0 * sumAfter({}) + sumAfter(minus)) / (h * h);
    ASSERT_GT(curvature, 0.0);
    // The step to the minimum along this direction, slope / curvature, is negligible.
    EXPECT_LT(std::abs(slope / curvature), k < 3 ? 1e-8 : 1e-6) << "direction " << k;
  }
}

TEST(WeightedRigidFit, FitsCollinearPointsDespiteTheRotationTheyLeaveOpen)
{
  RandomGeometry random(3);
  RigidTransform truth;
  truth.translation = Vec3(1.0, 2.0, 3.0);
  WeightedPointPairs pairs;
  for (int i = 0; i < 10; ++i)
  {
    const Vec3 x(10.0 * i, 0.0, 0.0);
    pairs.Add(x, random.Covariance(0.1, 2.0), truth.Apply(x), random.Covariance(0.1, 2.0));
  }
  const RigidFitResult fit = FitWeightedRigidTransform(pairs, RigidTransform());
  for (const Vec3 & x : pairs.moving)
  {
    EXPECT_LT((fit.transform.Apply(x) - truth.Apply(x)).Norm(), 1e-8);
  }
  EXPECT_TRUE(IsRotation(fit.transform.rotation));
}

} // namespace
