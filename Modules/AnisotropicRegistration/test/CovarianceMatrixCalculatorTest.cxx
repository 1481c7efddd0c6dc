// Per-vertex covariances: their shape on smooth and rough surfaces, how they turn with the surface,
// and the inputs they refuse.
#include "AnisotropicTestSupport.h"
#include "orvaCovarianceMatrixCalculator.h"

#include "tarvicMeshFixture.h"

#include <itkVersor.h>
#include <vnl/algo/vnl_symmetric_eigensystem.h>
#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace
{

using orva::CovarianceMatrixCalculator;
using orva::Matrix3D;
using orva::Surface;

Surface::Pointer SurfaceOf(vtkPolyData * polyData)
{
  Surface::Pointer surface = Surface::New();
  surface->SetVtkPolyData(polyData);
  return surface;
}

/** A flat square grid in the plane z = 0 (spacing 1 mm), each square split into two triangles
 *  (none when `withCells` is false), every vertex moved along z by Gaussian noise of `sigma`. */
vtkSmartPointer<vtkPolyData> NoisyGrid(int side, double sigma, bool withCells = true)
{
  // The fixed seed makes a given side and sigma produce the same grid on each call, so results can
  // be compared between runs.
  std::mt19937 random(3);
  // std::normal_distribution requires a positive deviation, so a sigma of zero gets a stand-by
  // value of 1 here, and the loop below then uses z = 0 without drawing from it.
  std::normal_distribution<double> noise(0.0, sigma > 0.0 ? sigma : 1.0);
  vtkNew<vtkPoints> points;
  // vtkPoints stores floats by default. At coordinates around 250 mm, neighbouring floats are
  // about 1.5e-5 apart, too coarse for the 1e-8 comparison made after the surface is moved.
  points->SetDataTypeToDouble();
  for (int y = 0; y < side; ++y)
  {
    for (int x = 0; x < side; ++x)
    {
      points->InsertNextPoint(x, y, sigma > 0.0 ? noise(random) : 0.0);
    }
  }
  auto grid = vtkSmartPointer<vtkPolyData>::New();
  grid->SetPoints(points);
  if (withCells)
  {
    vtkNew<vtkCellArray> triangles;
    for (int y = 0; y + 1 < side; ++y)
    {
      for (int x = 0; x + 1 < side; ++x)
      {
        // Vertices are numbered row by row, x fastest. With side = 4, the square at x = 1, y = 2
        // has a = 9 and the triangles (9, 10, 14) and (9, 14, 13). Both run anticlockwise seen
        // from +z, so their orientations agree.
        const vtkIdType a = y * side + x;
        const vtkIdType lower[3] = { a, a + 1, a + side + 1 };
        const vtkIdType upper[3] = { a, a + side + 1, a + side };
        triangles->InsertNextCell(3, lower);
        triangles->InsertNextCell(3, upper);
      }
    }
    grid->SetPolys(triangles);
  }
  return grid;
}

/** Eigenvalues (ascending) and eigenvectors (columns) of a covariance. */
vnl_symmetric_eigensystem<double> Eigen(const Matrix3D & m)
{
  return vnl_symmetric_eigensystem<double>(m.GetVnlMatrix().as_matrix());
}

// The variance along one direction is the quadratic form n^T S n. The normal must have unit
// length, since the result grows with the square of its length.
double NormalVariance(const Matrix3D & m, const vnl_vector<double> & normal)
{
  return dot_product(normal, m.GetVnlMatrix().as_matrix() * normal);
}

// Settings go in before the computation, and the matrices and mean variance are read from the
// returned calculator afterwards. Settings other than the ring count keep their defaults.
CovarianceMatrixCalculator::Pointer Computed(vtkPolyData * polyData, unsigned int rings = 1)
{
  auto calculator = CovarianceMatrixCalculator::New();
  calculator->SetInputSurface(SurfaceOf(polyData));
  calculator->SetNeighborRings(rings);
  calculator->ComputeCovarianceMatrices();
  return calculator;
}

TEST(CovarianceMatrixCalculator, SmoothSurfaceIsCertainAlongItsNormalOnly)
{
  // On a sphere every vertex's least-variance direction is radial, at the least allowed share of
  // the largest variance; the two tangential variances are the largest.
  vtkSmartPointer<vtkPolyData> sphere = tarvic::testing::MakeIcosphere(3, 40.0);
  auto calculator = Computed(sphere);
  const auto & covariances = calculator->GetCovarianceMatrices();
  ASSERT_EQ(covariances.size(), static_cast<std::size_t>(sphere->GetNumberOfPoints()));
  double varianceSum = 0.0;
  for (vtkIdType i = 0; i < sphere->GetNumberOfPoints(); ++i)
  {
    const auto eigen = Eigen(covariances[static_cast<std::size_t>(i)]);
    // The vertex position itself serves as the radial direction, which relies on the sphere being
    // centred at the origin.
    vnl_vector<double> radial(sphere->GetPoint(i), 3);
    radial.normalize();
    // An eigenvector's sign is arbitrary, hence the absolute value. A cosine above 0.999 allows a
    // tilt of about 2.5 degrees from the radius.
    EXPECT_GT(std::abs(dot_product(eigen.get_eigenvector(0), radial)), 0.999) << "vertex " << i;
    // Eigenvalues come in ascending order, so this is smallest over largest. It equals the
    // configured ratio only because a smooth surface's normal variance is raised to that floor.
    EXPECT_NEAR(eigen.get_eigenvalue(0) / eigen.get_eigenvalue(2), calculator->GetMinimumVarianceRatio(), 1e-9);
    // A vertex contributes the mean of its three variances, a third of the trace; the calculator's
    // mean variance has to be the average of these over the vertices.
    varianceSum += (eigen.get_eigenvalue(0) + eigen.get_eigenvalue(1) + eigen.get_eigenvalue(2)) / 3.0;
  }
  EXPECT_NEAR(calculator->GetMeanVariance(), varianceSum / sphere->GetNumberOfPoints(), 1e-12);
}

struct RoughnessCase
{
  const char * name;
  unsigned int rings;
  bool withCells;
};

// Lets GoogleTest print the case name in its reports in place of the raw bytes of the struct.
std::ostream & operator<<(std::ostream & os, const RoughnessCase & c)
{
  return os << c.name;
}

class CovarianceRoughness : public ::testing::TestWithParam<RoughnessCase>
{
};

TEST_P(CovarianceRoughness, NormalVarianceMeasuresTheNoiseOffTheSurface)
{
  // Noise of 0.4 mm along the normal of a flat 1 mm grid: the mean normal variance of the inner
  // vertices is about 0.16 mm^2 (on the clean grid it would be at the floor, 0.05 of about 0.7).
  const RoughnessCase & c = GetParam();
  const double sigma = 0.4;
  const int side = 40;
  vtkSmartPointer<vtkPolyData> grid = NoisyGrid(side, sigma, c.withCells);
  auto calculator = Computed(grid, c.rings);
  const vnl_vector<double> normal(vnl_vector_fixed<double, 3>(0.0, 0.0, 1.0).as_vector());
  double sum = 0.0;
  int count = 0;
  // A border three vertices wide is left out, because neighbourhoods there are cut off on one
  // side. That leaves 34 x 34 = 1156 vertices to average, enough to steady the mean.
  for (int y = 3; y < side - 3; ++y)
  {
    for (int x = 3; x < side - 3; ++x)
    {
      // The index must follow the row-by-row numbering of NoisyGrid.
      sum += NormalVariance(calculator->GetCovarianceMatrices()[static_cast<std::size_t>(y * side + x)], normal);
      ++count;
    }
  }
  // The accepted band is 0.16 plus or minus 0.048, that is 0.112 to 0.208. The clean-grid floor of
  // about 0.035 lies well outside it, so a calculator that ignored the noise would fail.
  EXPECT_NEAR(sum / count, sigma * sigma, 0.3 * sigma * sigma);
}

// The three cases reach the same expected variance by different neighbourhoods: one ring, two
// rings, and a cloud without cells, where there is no connectivity from which rings could be
// formed.
INSTANTIATE_TEST_SUITE_P(Neighborhoods, CovarianceRoughness,
                         ::testing::Values(RoughnessCase{ "OneRingPlane", 1, true },
                                           RoughnessCase{ "TwoRingsQuadric", 2, true },
                                           RoughnessCase{ "NearestPointsOfACloud", 1, false }),
                         [](const auto & info) { return std::string(info.param.name); });

TEST(CovarianceMatrixCalculator, CovariancesTurnWithTheSurface)
{
  // Moving a surface rigidly turns each covariance by the rotation, S -> R S R^T; sizes stay.
  vtkSmartPointer<vtkPolyData> surface = NoisyGrid(12, 0.3);
  auto original = Computed(surface, 2);

  itk::Versor<double> versor;
  itk::Versor<double>::VectorType axis;
  axis[0] = 0.3;
  axis[1] = -1.0;
  axis[2] = 0.6;
  axis.Normalize();
  versor.Set(axis, 0.9);
  const Matrix3D rotation = versor.GetMatrix();
  auto moved = vtkSmartPointer<vtkPolyData>::New();
  // A deep copy gives the moved surface its own points; with shared ones, the loop below would
  // change the original surface as well.
  moved->DeepCopy(surface);
  for (vtkIdType i = 0; i < moved->GetNumberOfPoints(); ++i)
  {
    orva::Point3D p(moved->GetPoint(i));
    // The turn is about the origin, and the shifts that follow must leave the covariances
    // untouched, since these depend on differences between positions only.
    p = rotation * p;
    p[0] += 250.0;
    p[2] -= 80.0;
    moved->GetPoints()->SetPoint(i, p.GetDataPointer());
  }
  auto turned = Computed(moved, 2);

  // A rotation keeps the trace of R S R^T equal to that of S, so the mean variance has to survive
  // the move unchanged.
  EXPECT_NEAR(turned->GetMeanVariance(), original->GetMeanVariance(), 1e-9);
  const Matrix3D transposed(rotation.GetTranspose());
  for (std::size_t i = 0; i < original->GetCovarianceMatrices().size(); ++i)
  {
    const Matrix3D expected = rotation * original->GetCovarianceMatrices()[i] * transposed;
    for (unsigned int r = 0; r < 3; ++r)
    {
      for (unsigned int c = 0; c < 3; ++c)
      {
        // Entries are compared rather than eigenvectors, whose signs, and directions where
        // eigenvalues coincide, are not unique. ASSERT stops at the first mismatch instead of
        // reporting one for each vertex.
        ASSERT_NEAR(turned->GetCovarianceMatrices()[i](r, c), expected(r, c), 1e-8) << "vertex " << i;
      }
    }
  }
}

// One way to spoil a valid calculator: setUp changes a single input or setting, and message is a
// fragment that the resulting error must contain.
struct RefusalCase
{
  const char * name;
  std::function<void(CovarianceMatrixCalculator &)> setUp;
  const char * message;
};

std::ostream & operator<<(std::ostream & os, const RefusalCase & c)
{
  return os << c.name;
}

class CovarianceRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(CovarianceRefusal, ThrowsAClearError)
{
  auto calculator = CovarianceMatrixCalculator::New();
  // Starting from a valid surface means that whatever setUp changes is the sole cause of the
  // refusal.
  calculator->SetInputSurface(SurfaceOf(tarvic::testing::MakeIcosphere(1)));
  // Runs outside ExpectRefusal, so the setters have to accept the bad value and the refusal has to
  // come from the computation.
  GetParam().setUp(*calculator);
  orva::aicp::testing::ExpectRefusal([&] { calculator->ComputeCovarianceMatrices(); }, GetParam().message);
  // A refused computation must leave no partial result that a caller could take for valid
  // covariances.
  EXPECT_TRUE(calculator->GetCovarianceMatrices().empty());
}

// Builds a poly data with points and no cells, so the calculator has to find neighbours by
// distance.
vtkSmartPointer<vtkPolyData> PointsOnly(std::initializer_list<std::array<double, 3>> coordinates)
{
  vtkNew<vtkPoints> points;
  for (const auto & p : coordinates)
  {
    points->InsertNextPoint(p.data());
  }
  auto polyData = vtkSmartPointer<vtkPolyData>::New();
  polyData->SetPoints(points);
  return polyData;
}

// A null surface and a surface holding no poly data must give the same message. The last four
// cases keep the valid sphere and put one setting outside its range.
INSTANTIATE_TEST_SUITE_P(
  Inputs, CovarianceRefusal,
  ::testing::Values(
    RefusalCase{ "NoSurface", [](CovarianceMatrixCalculator & c) { c.SetInputSurface(nullptr); }, "need an input surface" },
    RefusalCase{ "SurfaceWithoutPolyData", [](CovarianceMatrixCalculator & c) { c.SetInputSurface(Surface::New()); },
                 "need an input surface" },
    RefusalCase{ "TwoPoints",
                 [](CovarianceMatrixCalculator & c) {
                   c.SetInputSurface(SurfaceOf(PointsOnly({ { 0, 0, 0 }, { 1, 0, 0 } })));
                 },
                 "at least 3 points" },
    RefusalCase{ "CoincidentPoints",
                 [](CovarianceMatrixCalculator & c) {
                   // Four points pass the minimum count of three, so this case gets beyond that
                   // check and fails at the first vertex, whose neighbours have no spread at all.
                   c.SetInputSurface(SurfaceOf(PointsOnly({ { 5, 5, 5 }, { 5, 5, 5 }, { 5, 5, 5 }, { 5, 5, 5 } })));
                 },
                 "Vertex 0 has no covariance" },
    RefusalCase{ "NoRings", [](CovarianceMatrixCalculator & c) { c.SetNeighborRings(0); }, "out of range" },
    RefusalCase{ "OneNearestNeighbor", [](CovarianceMatrixCalculator & c) { c.SetNearestNeighbors(1); }, "out of range" },
    RefusalCase{ "ZeroRatio", [](CovarianceMatrixCalculator & c) { c.SetMinimumVarianceRatio(0.0); }, "out of range" },
    RefusalCase{ "RatioAboveOne", [](CovarianceMatrixCalculator & c) { c.SetMinimumVarianceRatio(1.5); }, "out of range" }),
  [](const auto & info) { return std::string(info.param.name); });

} // namespace
