#include "LaplacianReference.h"
#include "ShapeTestMeshes.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"
#include "tolvCMSGNode.h"
#include "tolvLaplacianMatrixGenerators.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <type_traits>

using namespace tarvic::testing;
using shapetest::DenseMatrix;
using tolv::CMSGNode;
using tolv::MeshType;

namespace
{

const double sqrt3 = std::sqrt(3.0);

/** Largest difference between two matrices of the same size, relative to the larger magnitude. */
double LargestDifference(const DenseMatrix & a, const DenseMatrix & b)
{
  double largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
  {
    for (std::size_t j = 0; j < a[i].size(); ++j)
    {
      const double scale = std::max({ 1.0, std::abs(a[i][j]), std::abs(b[i][j]) });
      largest = std::max(largest, std::abs(a[i][j] - b[i][j]) / scale);
    }
  }
  return largest;
}

double LargestAsymmetry(const DenseMatrix & a)
{
  DenseMatrix transposed = a;
  for (std::size_t i = 0; i < a.size(); ++i)
  {
    for (std::size_t j = 0; j < a.size(); ++j)
    {
      transposed[i][j] = a[j][i];
    }
  }
  return LargestDifference(a, transposed);
}

/** An icosphere whose points are moved at random by up to 15 % of the radius (fixed seed), so that
 *  no two triangles are alike. */
vtkSmartPointer<vtkPolyData> MakeIrregularSphere(int subdivisions)
{
  auto sphere = MakeIcosphere(subdivisions, 10.0);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(-1.5, 1.5);
  for (vtkIdType id = 0; id < sphere->GetNumberOfPoints(); ++id)
  {
    double p[3];
    sphere->GetPoint(id, p);
    sphere->GetPoints()->SetPoint(id, p[0] + jitter(random), p[1] + jitter(random), p[2] + jitter(random));
  }
  return sphere;
}

class LaplacianGeneratorsTest : public ::testing::Test
{
protected:
  std::unique_ptr<CMSGNode> MakeNodeWithRings(vtkPolyData * mesh, int ringLevel)
  {
    auto node = shapetest::MakeNode(mesh, m_Folder.Path());
    node->ComputeVertexNormals();
    node->BuildNeighborRings(ringLevel, true);
    return node;
  }

  TemporaryFolder m_Folder{ "laplacian" };
};

TEST_F(LaplacianGeneratorsTest, ClassNames)
{
  const std::vector<std::pair<itk::LightObject::Pointer, std::string>> generators = {
    { tolv::CLaplacianMatrixGenerator<MeshType>::New().GetPointer(), "CLaplacianMatrixGenerator" },
    { tolv::CLaplacianMatrixGenerator_EdgeWeight<MeshType>::New().GetPointer(), "CLaplacianMatrixGenerator_EdgeWeight" },
    { tolv::CLaplacianMatrixGenerator_Cotangent<MeshType>::New().GetPointer(), "CLaplacianMatrixGenerator_Cotangent" },
    { tolv::CLaplacianMatrixGenerator_Levy2008<MeshType>::New().GetPointer(), "CLaplacianMatrixGenerator_Levy2008" },
    { tolv::CLaplacianMatrixGenerator_Intrinsic2002<MeshType>::New().GetPointer(),
      "CLaplacianMatrixGenerator_Intrinsic2002" },
    { tolv::CLaplacianMatrixGenerator_Harmonic<MeshType>::New().GetPointer(), "CLaplacianMatrixGenerator_Harmonic" },
    { tolv::CLaplacianMatrixGenerator_IntrinsicNew<MeshType>::New().GetPointer(), "CLaplacianMatrixGenerator_IntrinsicNew" },
    { tolv::CLaplacianMatrixGenerator_MeanValueCoordinates<MeshType>::New().GetPointer(),
      "CLaplacianMatrixGenerator_MeanValueCoordinates" },
  };
  // Eight classes of their own, each derived directly from the mesh filter.
  using Filter = itk::MeshToMeshFilter<MeshType, MeshType>;
  static_assert(std::is_same_v<tolv::CLaplacianMatrixGenerator<MeshType>::Superclass, Filter>);
  static_assert(std::is_same_v<tolv::CLaplacianMatrixGenerator_EdgeWeight<MeshType>::Superclass, Filter>);
  static_assert(std::is_same_v<tolv::CLaplacianMatrixGenerator_Cotangent<MeshType>::Superclass, Filter>);
  static_assert(!std::is_same_v<tolv::CLaplacianMatrixGenerator_Cotangent<MeshType>,
                                tolv::CLaplacianMatrixGenerator_Harmonic<MeshType>>);
  for (const auto & [generator, name] : generators)
  {
    EXPECT_EQ(generator->GetNameOfClass(), name);
    EXPECT_EQ(generator->CreateAnother()->GetNameOfClass(), name);
    std::ostringstream printed;
    generator->Print(printed);
    EXPECT_NE(printed.str().find("Laplacian matrix: 0 x 0"), std::string::npos) << printed.str();
  }
}

// A regular octahedron at ring level 1: every vertex has four neighbours, every angle is 60
// degrees (cot = tan 30 = 1/sqrt 3), every edge sqrt 2 long and every triangle sqrt 3 / 2 in area.
TEST_F(LaplacianGeneratorsTest, OctahedronRowsOfEveryCode)
{
  struct Case
  {
    int code;
    double parameter;
    double diagonal;
    double neighbour; // each of the four
    std::size_t storedPerRow;
  };
  const std::vector<Case> cases = {
    { 0, 0.0, 1.0, 0.0, 1 },                // identity on the paired vertices
    { 1, 0.0, 1.0, -0.25, 5 },              // equal inverse lengths, normalised
    { 2, 0.0, 1.0, -0.25, 5 },              // cotangent, normalised
    { 3, 0.0, 1.0, -0.25, 5 },              // Levy, normalised
    { 4, 1.0, 4 / sqrt3, -1 / sqrt3, 5 },   // angles at the neighbour over |g - i|^2 = 2
    { 4, 0.0, 8 / sqrt3, -2 / sqrt3, 5 },   // plain cotangent sums
    { 4, 0.5, 6 / sqrt3, -1.5 / sqrt3, 5 }, // half of each
    { 5, 0.0, 1.0, -0.25, 5 },              // harmonic, normalised
    { 6, 1.0, 8.0 / 3.0, -2.0 / 3.0, 5 },   // code 4 over the area sqrt 3 / 2
    { 7, 0.0, 1.0, -0.25, 5 },              // mean value coordinates, normalised
  };
  auto node = MakeNodeWithRings(shapetest::MakeOctahedron(), 1);
  for (const auto & c : cases)
  {
    SCOPED_TRACE("code " + std::to_string(c.code) + " parameter " + std::to_string(c.parameter));
    node->ComputeLaplacianMatrix(c.code, c.parameter);
    EXPECT_EQ(node->GetLaplacianWeightType(), c.code);
    const auto L = node->GetLaplacianMatrix();
    ASSERT_EQ(L.size1(), 6u);
    ASSERT_EQ(L.size2(), 6u);
    EXPECT_EQ(L.nnz(), 6 * c.storedPerRow);
    for (std::size_t i = 0; i < 6; ++i)
    {
      const std::size_t opposite = i ^ 1; // vertices 0/1, 2/3 and 4/5 lie opposite each other
      for (std::size_t j = 0; j < 6; ++j)
      {
        const double expected = j == i ? c.diagonal : j == opposite ? 0.0 : c.neighbour;
        EXPECT_NEAR(L(i, j), expected, 1e-12) << "row " << i << " column " << j;
      }
    }
  }
}

TEST_F(LaplacianGeneratorsTest, EdgeWeightRowOfPartnersAtOneAndTwo)
{
  auto node = MakeNodeWithRings(shapetest::MakePolyData({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 2, 0 } }, { { 0, 1, 2 } }), 1);
  node->ComputeLaplacianMatrix(1, 0.0);
  const auto L = node->GetLaplacianMatrix();
  // Vertex 0: s = 1/1 + 1/2 = 1.5.
  EXPECT_DOUBLE_EQ(L(0, 0), 1.0);
  EXPECT_DOUBLE_EQ(L(0, 1), -2.0 / 3.0);
  EXPECT_DOUBLE_EQ(L(0, 2), -1.0 / 3.0);
  // Vertex 1: partners at 1 and sqrt 5.
  const double s = 1.0 + 1.0 / std::sqrt(5.0);
  EXPECT_DOUBLE_EQ(L(1, 1), 1.0);
  EXPECT_DOUBLE_EQ(L(1, 0), -1.0 / s);
  EXPECT_DOUBLE_EQ(L(1, 2), -(1.0 / std::sqrt(5.0)) / s);
}

// Every code against the plain dense computation on an irregular closed mesh, at ring levels 1 to
// 3; every row sums to zero (the diagonal is the sum of the weights, or 1 after normalisation).
TEST_F(LaplacianGeneratorsTest, EveryCodeMatchesTheDirectComputation)
{
  for (int level = 1; level <= 3; ++level)
  {
    auto node = MakeNodeWithRings(MakeIrregularSphere(1), level);
    for (int code = 0; code <= 7; ++code)
    {
      for (const double parameter : { 0.3, 1.0 })
      {
        SCOPED_TRACE("level " + std::to_string(level) + " code " + std::to_string(code) + " parameter " +
                     std::to_string(parameter));
        node->ComputeLaplacianMatrix(code, parameter);
        const DenseMatrix L = shapetest::ToDense(node->GetLaplacianMatrix());
        EXPECT_LT(LargestDifference(L, shapetest::ReferenceLaplacian(*node, code, parameter)), 1e-9);
        if (code == 0)
        {
          continue;
        }
        for (std::size_t i = 0; i < L.size(); ++i)
        {
          double sum = 0;
          for (const double value : L[i])
          {
            sum += value;
          }
          EXPECT_NEAR(sum, 0.0, 1e-9 * std::abs(L[i][i])) << "row " << i;
        }
      }
    }
  }
}

TEST_F(LaplacianGeneratorsTest, SymmetryAndHarmonicEqualsCotangent)
{
  auto node = MakeNodeWithRings(MakeIrregularSphere(2), 1);
  const auto laplacian = [&](int code, double parameter) {
    node->ComputeLaplacianMatrix(code, parameter);
    return shapetest::ToDense(node->GetLaplacianMatrix());
  };
  // At ring level 1 the side neighbours of (i, g) and of (g, i) are the same two triangles, so the
  // unnormalised angle-opposite weightings are symmetric.
  EXPECT_EQ(LargestAsymmetry(laplacian(0, 0.0)), 0.0);
  EXPECT_LT(LargestAsymmetry(laplacian(4, 0.0)), 1e-12);
  EXPECT_LT(LargestAsymmetry(laplacian(6, 0.0)), 1e-12);
  // Angles at the neighbour and row normalisation break the symmetry.
  EXPECT_GT(LargestAsymmetry(laplacian(4, 1.0)), 1e-3);
  EXPECT_GT(LargestAsymmetry(laplacian(2, 0.0)), 1e-3);
  // No angle of this mesh reaches the cosine bound: harmonic and cotangent rows agree.
  EXPECT_LT(LargestDifference(laplacian(5, 0.0), laplacian(2, 0.0)), 1e-9);
  EXPECT_EQ(LargestDifference(laplacian(5, 0.0), laplacian(5, 123.0)), 0.0);
}

TEST_F(LaplacianGeneratorsTest, StoredWeightTypeAndParameter)
{
  auto node = MakeNodeWithRings(MakeIrregularSphere(1), 2);
  node->ComputeLaplacianMatrix(4, 1.0);
  const DenseMatrix code4 = shapetest::ToDense(node->GetLaplacianMatrix());

  node->SetLaplacianWeightType(4);
  node->SetLaplacianParameter(1.0);
  node->ComputeLaplacianMatrix(CMSGNode::StoredLaplacianWeightType, 0.3);
  EXPECT_EQ(LargestDifference(shapetest::ToDense(node->GetLaplacianMatrix()), code4), 0.0);

  // The parameter passed with a code is not stored: code 8 takes the stored one.
  node->SetLaplacianWeightType(2);
  node->ComputeLaplacianMatrix(4, 0.3);
  EXPECT_EQ(node->GetLaplacianWeightType(), 4);
  EXPECT_EQ(node->GetLaplacianParameter(), 1.0);
  node->ComputeLaplacianMatrix(CMSGNode::StoredLaplacianWeightType, 0.0);
  EXPECT_EQ(node->GetLaplacianWeightType(), 4);
  EXPECT_EQ(LargestDifference(shapetest::ToDense(node->GetLaplacianMatrix()), code4), 0.0);
}

// An unknown code must not leave a node with an empty Laplacian for a solve to find.
TEST_F(LaplacianGeneratorsTest, RefusesCodesOutsideTheList)
{
  auto node = MakeNodeWithRings(shapetest::MakeOctahedron(), 1);
  struct Case
  {
    int code;
    int stored;
  };
  for (const Case c : { Case{ 9, 2 }, Case{ -1, 2 }, Case{ 8, 11 }, Case{ 8, 8 }, Case{ 8, -3 } })
  {
    SCOPED_TRACE("code " + std::to_string(c.code) + " stored " + std::to_string(c.stored));
    node->SetLaplacianWeightType(2);
    node->ComputeLaplacianMatrix(2, 0.0);
    ASSERT_EQ(node->GetLaplacianMatrix().size1(), 6u);
    node->SetLaplacianWeightType(c.stored);
    EXPECT_THROW(node->ComputeLaplacianMatrix(c.code, 0.0), itk::ExceptionObject);
    EXPECT_EQ(node->GetLaplacianMatrix().size1(), 0u);
    EXPECT_EQ(node->GetLaplacianMatrix().size2(), 0u);
    EXPECT_EQ(node->GetLaplacianWeightType(), c.stored);
  }
  EXPECT_TRUE(CMSGNode::IsLaplacianWeightType(0));
  EXPECT_TRUE(CMSGNode::IsLaplacianWeightType(7));
  EXPECT_FALSE(CMSGNode::IsLaplacianWeightType(8));
}

TEST_F(LaplacianGeneratorsTest, RefusesMissingEdgeMapOrRings)
{
  auto fresh = shapetest::MakeNode(shapetest::MakeOctahedron(), m_Folder.Path());
  for (int code = 0; code <= 7; ++code)
  {
    SCOPED_TRACE("code " + std::to_string(code));
    EXPECT_THROW(fresh->ComputeLaplacianMatrix(code, 0.0), itk::ExceptionObject);
    EXPECT_EQ(fresh->GetLaplacianMatrix().size1(), 0u);
  }
  // Rings without side neighbours serve the edge-map codes but not the ring codes.
  fresh->BuildNeighborRings(1, false);
  EXPECT_NO_THROW(fresh->ComputeLaplacianMatrix(1, 0.0));
  try
  {
    fresh->ComputeLaplacianMatrix(7, 0.0);
    ADD_FAILURE() << "no exception";
  }
  catch (const itk::ExceptionObject & e)
  {
    EXPECT_NE(std::string(e.GetDescription()).find("side neighbours"), std::string::npos) << e.GetDescription();
  }
  EXPECT_EQ(fresh->GetLaplacianWeightType(), 1);
}

TEST_F(LaplacianGeneratorsTest, EdgeMapNamingAMissingPoint)
{
  auto node = MakeNodeWithRings(shapetest::MakeOctahedron(), 1);
  auto generator = tolv::CLaplacianMatrixGenerator_EdgeWeight<MeshType>::New();
  auto edgeMap = CMSGNode::EdgeMapType::New();
  edgeMap->InsertElement(CMSGNode::EdgeType(0, 6), 0);
  generator->SetInput(node->GetMesh());
  generator->SetEdgeMap(edgeMap);
  try
  {
    generator->UpdateLargestPossibleRegion();
    ADD_FAILURE() << "no exception";
  }
  catch (const itk::ExceptionObject & e)
  {
    EXPECT_NE(std::string(e.GetDescription()).find("Point id doesn't exist"), std::string::npos);
  }
}

} // namespace
