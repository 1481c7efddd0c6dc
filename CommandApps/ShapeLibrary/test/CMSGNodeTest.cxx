/*
 * Checks what a mesh node reports through its accessors: its state right after it is made, which
 * values it takes as object values, how a moved vertex reaches its polydata, how its maps are
 * cleared and filled, and what a refused matrix leaves behind. The tests make their nodes with
 * shapetest::MakeNode, from a sphere of 42 vertices or a tetrahedron of 4, and then call them
 * directly. The order of calls matters for normals: the current ones have to be stored as previous
 * before new ones are computed.
 */
#include "ShapeTestMeshes.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"
#include "tolvCMSGNode.h"

#include <vtkPolyData.h>

#include <gtest/gtest.h>

using namespace tarvic::testing;
using tolv::CMSGNode;

namespace
{

class CMSGNodeTest : public ::testing::Test
{
protected:
  // GoogleTest makes a new fixture object for each test, so no test shares its folder object with
  // another.
  TemporaryFolder m_Folder{ "node" };
};

TEST_F(CMSGNodeTest, FreshNodeOfAClosedMesh)
{
  auto node = shapetest::MakeNode(MakeIcosphere(1), m_Folder.Path());
  ASSERT_TRUE(node->HasMesh());
  EXPECT_EQ(node->GetReadError(), "");
  const unsigned long n = node->GetNumberOfPoints();
  // One subdivision adds a vertex on each of the icosahedron's 30 edges to its 12 corners, which
  // gives 42, and splits each of its 20 triangles into four, which gives the 80 polygons expected
  // below.
  ASSERT_EQ(n, 42u);

  // Triangles around each vertex: 5 at the twelve corners of the icosahedron, 6 elsewhere.
  auto normalMap = node->GetNormalMap();
  ASSERT_EQ(normalMap->Size(), n);
  int corners = 0;
  for (auto it = normalMap->Begin(); it != normalMap->End(); ++it)
  {
    const auto & e = it.Value();
    EXPECT_TRUE(e.triangleCount == 5 || e.triangleCount == 6);
    // The comparison adds 1 for a corner and 0 for another vertex, so the sum must end at 12.
    corners += e.triangleCount == 5;
    // ComputeVertexNormals has not been called yet, so the entries still hold their starting
    // values: a zero normal, weights of one and no agreement.
    EXPECT_EQ(e.normal, CMSGNode::VectorType(0.0));
    EXPECT_EQ(e.weights, CMSGNode::VectorType(1.0));
    EXPECT_EQ(e.agreement, 0.0);
  }
  EXPECT_EQ(corners, 12);

  EXPECT_EQ(node->GetNeighborRingLevel(), 1);
  EXPECT_EQ(node->GetGamma(), 0.5);
  EXPECT_EQ(node->GetRange(), 10.0);
  EXPECT_TRUE(node->IsObjectValue(0.5)); // range mode by default
  EXPECT_TRUE(node->GetEdgeMap().IsNull());
  EXPECT_EQ(node->GetLaplacianMatrix().size1(), 0u);
  EXPECT_EQ(node->GetSecondIntegerValue(), 0);
  EXPECT_EQ(node->GetMatrix(), CMSGNode::MatrixType());
  for (const auto size : { node->GetExtMap()->Size(), node->GetCloseExtMap()->Size(), node->GetDeformationMap()->Size(),
                           node->GetPlaneConstraintMap()->Size(), node->GetNeighborRingMap()->Size() })
  {
    EXPECT_EQ(size, 0u);
  }
  EXPECT_EQ(node->GetMesh()->GetCellLinks()->Size(), n);

  // The polydata copy matches the mesh point for point and cell for cell.
  vtkSmartPointer<vtkPolyData> polyData;
  node->GetPolyData(polyData, false);
  ASSERT_EQ(polyData->GetNumberOfPoints(), static_cast<vtkIdType>(n));
  ASSERT_EQ(polyData->GetNumberOfPolys(), 80);
  for (unsigned long i = 0; i < n; ++i)
  {
    CMSGNode::PointType p;
    ASSERT_TRUE(node->GetPoint(i, p));
    EXPECT_EQ(CMSGNode::PointType(polyData->GetPoint(static_cast<vtkIdType>(i))), p);
  }
}

TEST_F(CMSGNodeTest, ObjectValues)
{
  auto node = shapetest::MakeNode(shapetest::MakeTetrahedron(), m_Folder.Path());
  EXPECT_EQ(node->GetMaxObjectValue(), 0u);
  node->AddObjectValue(-3.0);
  EXPECT_EQ(node->GetMaxObjectValue(), 0u);
  node->AddObjectValue(2.7);
  node->AddObjectValue(1.0);
  // The maximum is a whole number: 2.7 is cut to 2, and the -3.0 added before left it at 0.
  EXPECT_EQ(node->GetMaxObjectValue(), 2u);

  struct Case
  {
    int mode;
    double value;
    bool expected;
  };
  // Mode 1 goes by a range and not by the added values: 0.1 and 1.0 pass, 0.05 and 1.5 do not.
  // Mode 0 compares with the added values themselves, so 2.7 passes while 2.0 fails, although 2 is
  // the reported maximum. Mode 2 refuses even 1.0, which was added.
  for (const Case & c : { Case{ 1, 1.0, true }, Case{ 1, 0.1, true }, Case{ 1, 1.5, false }, Case{ 1, 0.05, false },
                          Case{ 0, 1.0, true }, Case{ 0, 2.7, true }, Case{ 0, 2.0, false }, Case{ 2, 1.0, false } })
  {
    node->SetObjectValueMode(c.mode);
    EXPECT_EQ(node->IsObjectValue(c.value), c.expected) << "mode " << c.mode << " value " << c.value;
  }
}

TEST_F(CMSGNodeTest, SetPointKeepsMeshAndPolyDataInStep)
{
  auto node = shapetest::MakeNode(MakeIcosphere(1), m_Folder.Path());
  const unsigned long n = node->GetNumberOfPoints();
  // 0.25 is exact in binary floating point, so the equality checks hold whether a copy stores it
  // as float or double.
  const CMSGNode::PointType p(0.25);
  EXPECT_TRUE(node->SetPoint(5, p));
  CMSGNode::PointType q;
  ASSERT_TRUE(node->GetPoint(5, q));
  EXPECT_EQ(q, p);
  vtkSmartPointer<vtkPolyData> stored;
  node->GetPolyData(stored, false);
  EXPECT_EQ(CMSGNode::PointType(stored->GetPoint(5)), p);
  vtkSmartPointer<vtkPolyData> fresh;
  // With true the node hands out a new polydata object, with false the one it keeps; both must
  // show the moved vertex.
  node->GetPolyData(fresh, true);
  EXPECT_NE(fresh, stored);
  EXPECT_EQ(CMSGNode::PointType(fresh->GetPoint(5)), p);

  // One past the last vertex: nothing is read and nothing is written.
  CMSGNode::PointType untouched(7.0);
  EXPECT_FALSE(node->GetPoint(n, untouched));
  EXPECT_EQ(untouched, CMSGNode::PointType(7.0));
  EXPECT_FALSE(node->SetPoint(n, p));
  EXPECT_EQ(node->GetNumberOfPoints(), n);
  EXPECT_EQ(stored->GetNumberOfPoints(), static_cast<vtkIdType>(n));
}

TEST_F(CMSGNodeTest, MapUpkeep)
{
  auto node = shapetest::MakeNode(shapetest::MakeTetrahedron(), m_Folder.Path());
  auto extMap = node->GetExtMap();
  extMap->InsertElement(2, CMSGNode::ExtMapElement());
  auto closeExtMap = node->GetCloseExtMap();
  closeExtMap->InsertElement(1, CMSGNode::CloseExtMapElement());
  node->ClearExtMap();
  node->ClearCloseExtMap();
  EXPECT_EQ(extMap->Size(), 0u);
  EXPECT_EQ(closeExtMap->Size(), 0u);
  // Clearing empties the map in place, so a pointer fetched earlier still refers to the node's own
  // map.
  EXPECT_EQ(extMap, node->GetExtMap());

  node->InitializeDeformationMap();
  auto deformation = node->GetDeformationMap();
  ASSERT_EQ(deformation->Size(), 4u);
  for (unsigned long i = 0; i < 4; ++i)
  {
    CMSGNode::PointType p;
    node->GetPoint(i, p);
    EXPECT_EQ(deformation->ElementAt(i).displacement, 0.0);
    EXPECT_EQ(deformation->ElementAt(i).position, CMSGNode::DoublePointType(p));
  }

  node->ComputeVertexNormals();
  const CMSGNode::VectorType normal = node->GetNormalMap()->ElementAt(0).normal;
  CMSGNode::PointType moved(1.0);
  moved[0] = 3.0;
  node->SetPoint(0, moved);
  // Storing has to come between the move and the second computation. After that computation the
  // old normal would be gone, and the previous normal would equal the new one.
  node->StorePreviousNormals();
  node->ComputeVertexNormals();
  EXPECT_EQ(node->GetNormalMap()->ElementAt(0).previousNormal, normal);
  EXPECT_NE(node->GetNormalMap()->ElementAt(0).normal, normal);
}

TEST_F(CMSGNodeTest, UnknownLaplacianCodeIsRefusedAndLeavesAnEmptyMatrix)
{
  auto node = shapetest::MakeNode(shapetest::MakeTetrahedron(), m_Folder.Path());
  node->SetLaplacianWeightType(3);
  node->SetLaplacianParameter(0.7);
  // The refused call gets the code 9 and the parameter 1.0, which differ from the 3 and 0.7 set
  // before, so the checks below show that a refusal does not overwrite the settings.
  EXPECT_THROW(node->ComputeLaplacianMatrix(9, 1.0), itk::ExceptionObject);
  EXPECT_EQ(node->GetLaplacianMatrix().size1(), 0u);
  EXPECT_EQ(node->GetLaplacianWeightType(), 3);
  EXPECT_EQ(node->GetLaplacianParameter(), 0.7);
}

} // namespace
