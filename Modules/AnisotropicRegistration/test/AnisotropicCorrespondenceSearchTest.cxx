// The kd-tree correspondence search against a brute-force search over every fixed point.
#include "AnisotropicTestSupport.h"
#include "orvaAnisotropicCorrespondenceSearch.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

using namespace orva::aicp;
using orva::aicp::testing::RandomGeometry;

/** The fixed point of least weighted distance among those within `radius` of x and the Euclidean
 *  nearest one, found by looking at all. */
Correspondence BruteForce(const std::vector<Vec3> & fixedPoints, const std::vector<Mat3> & fixedCovariances, const Vec3 & x,
                          const Mat3 & covariance, double radius)
{
  std::size_t nearest = 0;
  for (std::size_t j = 0; j < fixedPoints.size(); ++j)
  {
    if ((fixedPoints[j] - x).Norm() < (fixedPoints[nearest] - x).Norm())
    {
      nearest = j;
    }
  }
  Correspondence best;
  best.weightedSquaredDistance = std::numeric_limits<double>::infinity();
  for (std::size_t j = 0; j < fixedPoints.size(); ++j)
  {
    if (j != nearest && (fixedPoints[j] - x).Norm() > radius)
    {
      continue;
    }
    const double d = InverseQuadraticForm(covariance + fixedCovariances[j], x - fixedPoints[j]);
    if (d < best.weightedSquaredDistance)
    {
      best.fixedIndex = static_cast<vtkIdType>(j);
      best.weightedSquaredDistance = d;
    }
  }
  return best;
}

class CorrespondenceSearchRadius : public ::testing::TestWithParam<double>
{
};

TEST_P(CorrespondenceSearchRadius, FindsThePartnerThatBruteForceFinds)
{
  const double radius = GetParam();
  RandomGeometry random(17);
  const Vec3 centre(300.0, -200.0, 50.0);
  std::vector<Vec3> fixedPoints;
  std::vector<Mat3> fixedCovariances;
  for (int j = 0; j < 600; ++j)
  {
    fixedPoints.push_back(random.Point(centre, 30.0));
    // Strongly anisotropic: variances from 0.01 to 9 mm^2.
    fixedCovariances.push_back(random.Covariance(0.01, 9.0));
  }
  const AnisotropicCorrespondenceSearch search(fixedPoints, fixedCovariances, radius);

  for (int i = 0; i < 300; ++i)
  {
    const Vec3 x = random.Point(centre, 40.0);
    const Mat3 covariance = random.Covariance(0.01, 9.0);
    const Correspondence expected = BruteForce(fixedPoints, fixedCovariances, x, covariance, radius);
    const Correspondence found = search.Find(x, covariance, LargestEigenvalue(covariance));
    ASSERT_EQ(found.fixedIndex, expected.fixedIndex) << "query " << i;
    ASSERT_NEAR(found.weightedSquaredDistance, expected.weightedSquaredDistance, 1e-12 * expected.weightedSquaredDistance);
  }
}

// A radius that holds every fixed point, and one that cuts most of them off.
INSTANTIATE_TEST_SUITE_P(Radii, CorrespondenceSearchRadius, ::testing::Values(1000.0, 4.0));

TEST(CorrespondenceSearch, LargestEigenvalueOfARotatedDiagonal)
{
  RandomGeometry random(2);
  EXPECT_NEAR(LargestEigenvalue(random.Covariance(Vec3(0.5, 7.25, 2.0))), 7.25, 1e-12);
}

} // namespace
