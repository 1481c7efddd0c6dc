/*
 * Tests the landmark fit and the generalised Procrustes iterations on shapes whose right answer is
 * known. The parameterised cases move a shape by a known transform or mirror it, fit it, and
 * measure what distance is left. The Procrustes tests compare GeneralisedProcrustes with
 * DirectProcrustes, a plain implementation that moves the models in every round. Flat and Unflat
 * convert between lists of points and the x, y, z arrays that the fits take.
 */
#include "MeshScalerGeneralisedProcrustes.h"
#include "MeshScalerLandmarkFit.h"
#include "MeshScalerPopulation.h"
#include "MeshScalerProcrustes.h"
#include "MeshScalerTestShapes.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace meshscaler;
using namespace meshscalertest;

namespace
{

// Expands along the first row. A rotation matrix gives +1 and one that mirrors gives -1, which is
// how the tests tell a proper rotation from a reflection.
template <typename TMatrix>
double Determinant(const TMatrix & r)
{
  return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
         r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}

std::vector<double> Flat(const Points & points)
{
  std::vector<double> xyz;
  for (const Point & p : points)
  {
    xyz.insert(xyz.end(), p.begin(), p.end());
  }
  return xyz;
}

// The inverse of Flat: point i comes from entries 3i to 3i + 2, so entries 3, 4 and 5 make point
// 1.
Points Unflat(const std::vector<double> & xyz)
{
  Points points(xyz.size() / 3);
  for (std::size_t i = 0; i < points.size(); ++i)
  {
    points[i] = { xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2] };
  }
  return points;
}

// Keeps the order of the points, so point i of the result still corresponds to point i of the
// input, as the fits require.
Points Map(const Points & points, const std::function<Point(const Point &)> & f)
{
  Points mapped;
  for (const Point & p : points)
  {
    mapped.push_back(f(p));
  }
  return mapped;
}

struct FitCase
{
  std::string name;
  Points source;
  Points target;
  LandmarkMode mode;
  // A negative value marks a target that no allowed motion reaches. The test reads only the sign,
  // so a positive value would still demand a fit down to rounding.
  double residual; // RMS distance left after the fit (0: the target is reached)
};

std::vector<FitCase> FitCases()
{
  const Points lump = PointsOf(MakeLumpyShape(1));
  Similarity similarity;
  similarity.axis = { 1, -2, 0.5 };
  similarity.angle = 2.5;
  similarity.scale = 1.7;
  similarity.shift = { 150, -80, 40 };
  Similarity rigid = similarity;
  rigid.scale = 1.0;

  // A flat shape in z = 0 without symmetries, and its mirror image x -> -x. For a flat shape the
  // mirror image is also a half turn about the y axis away, so a proper rotation reaches it.
  Points flat;
  // Gives 1 + 2 + 3 + 4 + 5 = 15 points; i = 2, j = 1, for example, gives (2.3, 0.1, 0).
  for (int i = 0; i < 5; ++i)
  {
    for (int j = 0; j <= i; ++j)
    {
      flat.push_back({ 1.0 * i + 0.3 * j * j, 0.5 * j - 0.1 * i * i, 0.0 });
    }
  }
  const Points flatMirrored = Map(flat, [](const Point & p) { return Point{ -p[0], p[1], p[2] }; });
  const Points lumpMirrored = Map(lump, [](const Point & p) { return Point{ -p[0], p[1], p[2] }; });
  // Points on one line leave the turn about that line undetermined. The fit must still return a
  // proper rotation and reach the target.
  const Points line = { { 0, 0, 0 }, { 1, 1, 1 }, { 3, 3, 3 }, { 4, 4, 4 } };
  Similarity turnLine;
  turnLine.axis = { 1, 0, 0 };
  turnLine.angle = 1.0;
  turnLine.shift = { 5, 0, 0 };

  return {
    { "SimilarityIsRecovered", lump, Map(lump, similarity), LandmarkMode::Similarity, 0.0 },
    { "RigidIsRecovered", lump, Map(lump, rigid), LandmarkMode::RigidBody, 0.0 },
    { "FlatMirrorImageIsReachedByAProperRotation", flat, flatMirrored, LandmarkMode::RigidBody, 0.0 },
    { "FlatMirrorImageSimilarity", flat, Map(flatMirrored, similarity), LandmarkMode::Similarity, 0.0 },
    { "SolidMirrorImageStaysMirrored", lump, lumpMirrored, LandmarkMode::RigidBody, -1.0 },
    { "CollinearPoints", line, Map(line, turnLine), LandmarkMode::RigidBody, 0.0 },
  };
}

void PrintTo(const FitCase & c, std::ostream * os)
{
  *os << c.name;
}

class LandmarkFit : public ::testing::TestWithParam<FitCase>
{
};

// Checks the rotation and the distance left separately, because a reflection could reach a
// mirrored target exactly and would pass a test of the distance alone.
TEST_P(LandmarkFit, GivesAProperRotationAndTheBestFit)
{
  const FitCase & c = GetParam();
  const std::vector<double> source = Flat(c.source);
  const std::vector<double> target = Flat(c.target);
  const LandmarkTransform fit = FitLandmarks(source.data(), target.data(), c.source.size(), c.mode);
  EXPECT_NEAR(Determinant(fit.rotation), 1.0, 1e-12);
  if (c.mode == LandmarkMode::RigidBody)
  {
    // Compared exactly: a rigid fit must not bring in a scale that is merely 1 within rounding.
    EXPECT_EQ(fit.scale, 1.0);
  }
  std::vector<double> moved = source;
  fit.ApplyInPlace(moved.data(), c.source.size());
  const double rms = RmsDistance(Unflat(moved), c.target);
  if (c.residual >= 0)
  {
    // The bound grows with the target's size, as rounding does; the added 1 keeps it above zero
    // for a very small target.
    EXPECT_LT(rms, 1e-9 * (1 + Size(c.target))) << c.name;
  }
  else
  {
    // No proper motion undoes a mirror image of a solid shape.
    EXPECT_GT(rms, 0.05 * Size(c.target)) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LandmarkFit, ::testing::ValuesIn(FitCases()),
                         [](const auto & testInfo) { return testInfo.param.name; });

TEST(LandmarkFit, SimilarityScaleIsTheRatioOfTheSpreadsAndScalingIsAboutTheOrigin)
{
  // Noisy correspondences: the scale is the ratio of the root-mean-square spreads, as the
  // landmark fits of the toolkit define it, and it does not depend on the direction of the fit.
  const Points lump = PointsOf(MakeLumpyShape(1));
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0.0, 0.2);
  const Points noisy = Map(lump, [&](const Point & p) {
    // The braces fix the order of the two draws, x before y, so the seed gives the same noise in
    // every run of one library.
    return Point{ 2 * p[0] + noise(random), 2 * p[1] + noise(random), 2 * p[2] };
  });
  const std::vector<double> a = Flat(lump);
  const std::vector<double> b = Flat(noisy);
  const LandmarkTransform forward = FitLandmarks(a.data(), b.data(), lump.size(), LandmarkMode::Similarity);
  const LandmarkTransform backward = FitLandmarks(b.data(), a.data(), lump.size(), LandmarkMode::Similarity);
  EXPECT_NEAR(forward.scale, Size(noisy) / Size(lump), 1e-12);
  // A least-squares scale would fail here: with noise, the product of its two directions falls
  // below 1.
  EXPECT_NEAR(forward.scale * backward.scale, 1.0, 1e-12);

  const LandmarkTransform scaled = forward.ScaledAboutOrigin(3.0);
  const Point p{ 1, 2, 3 };
  Point once, thrice;
  forward.Apply(p.data(), once.data());
  scaled.Apply(p.data(), thrice.data());
  for (int c = 0; c < 3; ++c)
  {
    // The translation has to be scaled along with the rest: multiplying the rotation part alone
    // would scale about another point than the origin.
    EXPECT_NEAR(thrice[c], 3.0 * once[c], 1e-12);
  }
}

/** The plain form of the iterations: fit every model to the average, move it, average again. */
Points DirectProcrustes(std::vector<std::vector<double>> models, int iterations, std::vector<std::vector<double>> & moved)
{
  // Every model is taken to have as many points as the first. `models` is passed by value, so the
  // caller's arrays stay at their starting positions for the next iteration count.
  const std::size_t n = models.front().size() / 3;
  auto averageOf = [&] {
    std::vector<double> average(3 * n, 0.0);
    for (const auto & model : models)
    {
      for (std::size_t k = 0; k < 3 * n; ++k)
      {
        average[k] += model[k] / static_cast<double>(models.size());
      }
    }
    return average;
  };
  std::vector<double> average = averageOf();
  for (int r = 0; r < iterations; ++r)
  {
    // All models of a round are fitted to the average from before that round. Updating it inside
    // the loop would make the result depend on the order of the models.
    for (auto & model : models)
    {
      FitLandmarks(model.data(), average.data(), n, LandmarkMode::RigidBody).ApplyInPlace(model.data(), n);
    }
    average = averageOf();
  }
  moved = models;
  return Unflat(average);
}

TEST(GeneralisedProcrustes, MatchesMovingAndAveragingTheModelsEveryIteration)
{
  // Models of rather different shapes, so that the average, and with it every fit, changes from
  // one iteration to the next.
  const Points lump = PointsOf(MakeLumpyShape(1));
  std::mt19937 random(11);
  std::normal_distribution<double> noise(0.0, 0.6);
  std::uniform_real_distribution<double> angle(-3.0, 3.0);
  Population population;
  std::vector<std::vector<double>> plain;
  for (int m = 0; m < 6; ++m)
  {
    Similarity pose;
    pose.axis = { noise(random), noise(random), 1.0 };
    pose.angle = angle(random);
    pose.shift = { 10.0 * m, -3.0 * m, 7.0 };
    const Points model = Map(lump, [&](const Point & p) {
      const Point q = pose(p);
      // The noise is added to each point after the pose, so the models differ in shape as well as
      // in position, and no rigid motion makes them coincide.
      return Point{ q[0] + noise(random), q[1] + noise(random), q[2] + noise(random) };
    });
    plain.push_back(Flat(model));
    auto points = vtkSmartPointer<vtkPoints>::New();
    // vtkPoints stores floats unless told otherwise, and Coordinates returns null for those. The
    // type has to be set before the first point goes in.
    points->SetDataTypeToDouble();
    for (const Point & p : model)
    {
      points->InsertNextPoint(p.data());
    }
    auto surface = vtkSmartPointer<vtkPolyData>::New();
    surface->SetPoints(points);
    population.models.push_back(surface);
  }

  for (const int iterations : { 1, 2, 7 })
  {
    // Every iteration count starts from fresh copies, because MoveModels changes the points it is
    // given.
    Population copy;
    for (const auto & model : population.models)
    {
      auto surface = vtkSmartPointer<vtkPolyData>::New();
      surface->DeepCopy(model);
      copy.models.push_back(surface);
    }
    GeneralisedProcrustes procrustes(copy);
    for (int r = 0; r < iterations; ++r)
    {
      procrustes.Iterate();
    }
    procrustes.MoveModels(copy);
    std::vector<std::vector<double>> moved;
    const Points average = DirectProcrustes(plain, iterations, moved);
    for (std::size_t m = 0; m < copy.models.size(); ++m)
    {
      EXPECT_LT(RmsDistance(PointsOf(copy.models[m]), Unflat(moved[m])), 1e-9) << iterations << " iterations, model " << m;
      // The rotation held after several iterations must still be proper, with no drift in its
      // determinant as rounds are added.
      EXPECT_NEAR(Determinant(procrustes.Rotation(m)), 1.0, 1e-12);
    }
    EXPECT_LT(RmsDistance(PointsOf(ComputeAverage(copy)), average), 1e-9) << iterations << " iterations";
  }
}

// Three equal models are their own average, so each fit should be the identity and the points
// should stay where they were up to rounding.
TEST(GeneralisedProcrustes, LeavesAPopulationThatCoincidesWithItsAverage)
{
  Population population;
  for (int m = 0; m < 3; ++m)
  {
    population.models.push_back(WithDoublePoints(MakeLumpyShape(1)));
  }
  const Points before = PointsOf(population.models[0]);
  GeneralisedProcrustes procrustes(population);
  procrustes.Iterate();
  procrustes.MoveModels(population);
  for (const auto & model : population.models)
  {
    EXPECT_LT(RmsDistance(PointsOf(model), before), 1e-12);
  }
}

} // namespace
