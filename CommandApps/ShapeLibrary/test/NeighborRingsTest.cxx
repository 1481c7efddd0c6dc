#include "RingsReference.h"
#include "ShapeTestMeshes.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"
#include "tolvCMSGNode.h"
#include "tolvUnitVector.h"

#include <itkCrossHelper.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace tarvic::testing;
using tolv::CMSGNode;

namespace
{

/** Number of ring entries of each level, per vertex. */
std::map<int, int> LevelCounts(const CMSGNode::NeighborRingListType & list)
{
  std::map<int, int> counts;
  for (const auto & entry : list)
  {
    ++counts[entry.level];
  }
  return counts;
}

class NeighborRingsTest : public ::testing::Test
{
protected:
  TemporaryFolder m_Folder{ "rings" };
};

TEST_F(NeighborRingsTest, OctahedronAndIcosahedronRings)
{
  struct Case
  {
    const char * mesh;
    int level;
    std::size_t pairs;
    std::map<int, int> entriesPerVertex; // level -> count
  };
  const std::vector<Case> cases = {
    { "octahedron", 1, 12, { { 1, 4 } } },
    { "octahedron", 2, 15, { { 1, 4 }, { 2, 1 } } },
    { "octahedron", 3, 15, { { 1, 4 }, { 2, 1 } } },
    { "icosahedron", 0, 30, { { 1, 5 } } },
    { "icosahedron", 1, 30, { { 1, 5 } } },
    { "icosahedron", 2, 60, { { 1, 5 }, { 2, 5 } } },
    { "icosahedron", 3, 66, { { 1, 5 }, { 2, 5 }, { 3, 1 } } },
  };
  for (const auto & c : cases)
  {
    SCOPED_TRACE(std::string(c.mesh) + " level " + std::to_string(c.level));
    auto node = shapetest::MakeNode(std::string(c.mesh) == "octahedron" ? shapetest::MakeOctahedron() : MakeIcosphere(0),
                                    m_Folder.Path());
    node->BuildNeighborRings(c.level, false);
    EXPECT_EQ(node->GetNeighborRingLevel(), c.level);
    auto edgeMap = node->GetEdgeMap();
    ASSERT_EQ(edgeMap->CastToSTLContainer().size(), c.pairs);
    std::set<unsigned int> ids;
    for (auto it = edgeMap->Begin(); it != edgeMap->End(); ++it)
    {
      ids.insert(it.Value());
    }
    EXPECT_EQ(ids.size(), c.pairs);
    EXPECT_EQ(*ids.rbegin(), c.pairs - 1);
    auto rings = node->GetNeighborRingMap();
    ASSERT_EQ(rings->Size(), node->GetNumberOfPoints());
    for (auto it = rings->Begin(); it != rings->End(); ++it)
    {
      EXPECT_EQ(LevelCounts(it.Value()), c.entriesPerVertex) << "vertex " << it.Index();
    }
  }
}

TEST_F(NeighborRingsTest, OctahedronOppositeVertexIsSecondRing)
{
  auto node = shapetest::MakeNode(shapetest::MakeOctahedron(), m_Folder.Path());
  node->BuildNeighborRings(2, false);
  const auto & list = node->GetNeighborRingMap()->ElementAt(0);
  ASSERT_EQ(list.size(), 5u);
  const std::vector<int> neighbors = { list[0].neighbor, list[1].neighbor, list[2].neighbor, list[3].neighbor };
  EXPECT_EQ(neighbors, (std::vector<int>{ 2, 3, 4, 5 })); // ascending ids within a ring
  EXPECT_EQ(list[4].neighbor, 1);
  EXPECT_EQ(list[4].level, 2);
  // The three ring pairs come after the twelve mesh edges, ordered by their first vertex.
  auto edgeMap = node->GetEdgeMap();
  EXPECT_EQ(edgeMap->ElementAt(CMSGNode::EdgeType(0, 1)), 12u);
  EXPECT_EQ(edgeMap->ElementAt(CMSGNode::EdgeType(2, 3)), 13u);
  EXPECT_EQ(edgeMap->ElementAt(CMSGNode::EdgeType(4, 5)), 14u);
  // Mesh edges keep the orientation and order in which the triangles first name them.
  EXPECT_EQ(edgeMap->ElementAt(CMSGNode::EdgeType(0, 2)), 0u);
  EXPECT_EQ(edgeMap->ElementAt(CMSGNode::EdgeType(2, 4)), 1u);
  EXPECT_EQ(edgeMap->ElementAt(CMSGNode::EdgeType(4, 0)), 2u);
  EXPECT_FALSE(edgeMap->IndexExists(CMSGNode::EdgeType(0, 4)));
}

TEST_F(NeighborRingsTest, AddEdgeIgnoresEitherOrientationOfAKnownPair)
{
  auto node = shapetest::MakeNode(shapetest::MakeOctahedron(), m_Folder.Path());
  node->BuildEdgeMap();
  EXPECT_EQ(node->GetEdgeMap()->CastToSTLContainer().size(), 12u);
  node->AddEdge(3, 5); // a mesh edge, known as (5, 3)
  node->AddEdge(1, 0); // opposite vertices: new
  node->AddEdge(0, 1);
  node->AddEdge(1, 0);
  node->AddEdge(2, 3); // new
  auto edgeMap = node->GetEdgeMap();
  EXPECT_EQ(edgeMap->CastToSTLContainer().size(), 14u);
  EXPECT_TRUE(edgeMap->IndexExists(CMSGNode::EdgeType(5, 3)));
  EXPECT_FALSE(edgeMap->IndexExists(CMSGNode::EdgeType(3, 5)));
  EXPECT_FALSE(edgeMap->IndexExists(CMSGNode::EdgeType(0, 1)));
  EXPECT_EQ(edgeMap->ElementAt(CMSGNode::EdgeType(1, 0)), 12u);
  EXPECT_EQ(edgeMap->ElementAt(CMSGNode::EdgeType(2, 3)), 13u);
}

TEST_F(NeighborRingsTest, SameResultAsTheStepByStepConstruction)
{
  // An open mesh too: the icosphere without its top cap.
  auto sphere = MakeIcosphere(2);
  std::vector<shapetest::Point3> points;
  for (vtkIdType i = 0; i < sphere->GetNumberOfPoints(); ++i)
  {
    const double * p = sphere->GetPoint(i);
    points.push_back({ p[0], p[1], p[2] });
  }
  std::vector<shapetest::Polygon> open;
  for (vtkIdType c = 0; c < sphere->GetNumberOfCells(); ++c)
  {
    vtkIdType size = 0;
    const vtkIdType * ids = nullptr;
    sphere->GetCellPoints(c, size, ids);
    if (points[ids[0]][2] + points[ids[1]][2] + points[ids[2]][2] < 1.5)
    {
      open.push_back({ ids[0], ids[1], ids[2] });
    }
  }
  const std::vector<std::pair<std::string, vtkSmartPointer<vtkPolyData>>> meshes = {
    { "closed", sphere }, { "open", shapetest::MakePolyData(points, open) }
  };
  for (const auto & [name, mesh] : meshes)
  {
    for (int level : { 1, 2, 3 })
    {
      SCOPED_TRACE(name + " level " + std::to_string(level));
      auto fast = shapetest::MakeNode(mesh, m_Folder.Path());
      auto reference = shapetest::MakeNode(mesh, m_Folder.Path());
      fast->ComputeVertexNormals();
      reference->ComputeVertexNormals();
      fast->BuildNeighborRings(level, true);
      ringsreference::BuildNeighborRingsStepByStep(*reference, level, true);
      ringsreference::ExpectSameRings(*fast, *reference);
    }
  }
}

TEST_F(NeighborRingsTest, SideNeighboursOnAClosedSphere)
{
  auto node = shapetest::MakeNode(MakeIcosphere(2), m_Folder.Path());
  node->ComputeVertexNormals();
  for (int level : { 1, 3 })
  {
    node->BuildNeighborRings(level, true);
    auto rings = node->GetNeighborRingMap();
    auto normals = node->GetNormalMap();
    std::size_t entries = 0;
    for (auto it = rings->Begin(); it != rings->End(); ++it)
    {
      const unsigned long i = it.Index();
      std::map<int, int> levelOf;
      for (const auto & entry : it.Value())
      {
        levelOf[entry.neighbor] = entry.level;
      }
      for (const auto & entry : it.Value())
      {
        ++entries;
        ASSERT_GE(entry.firstSide, 0);
        ASSERT_GE(entry.secondSide, 0);
        EXPECT_NE(entry.firstSide, entry.secondSide);
        // Both lie on the same ring of i as the neighbour.
        EXPECT_EQ(levelOf[entry.firstSide], entry.level);
        EXPECT_EQ(levelOf[entry.secondSide], entry.level);
        // Seen along the vertex normal, first lies to one fixed side of the direction i -> g.
        CMSGNode::PointType pi, pg, pa, pb;
        node->GetPoint(i, pi);
        node->GetPoint(entry.neighbor, pg);
        node->GetPoint(entry.firstSide, pa);
        node->GetPoint(entry.secondSide, pb);
        EXPECT_GE(itk::CrossProduct(pg - pi, pa - pb) * normals->ElementAt(i).normal, 0.0);
      }
    }
    // Every entry keeps its side neighbours on a closed sphere (6, 12 and 18 per ordinary vertex).
    EXPECT_EQ(entries, level == 1 ? 2 * 480u : node->GetEdgeMap()->CastToSTLContainer().size() * 2) << "level " << level;
  }
}

TEST_F(NeighborRingsTest, OpenSquareDropsEntriesWithOneCandidate)
{
  auto node = shapetest::MakeNode(shapetest::MakeFlatSquare(), m_Folder.Path());
  node->BuildNeighborRings(1, true);
  auto rings = node->GetNeighborRingMap();
  // Before any normals exist the pair keeps the order in which it was found.
  ASSERT_EQ(rings->ElementAt(0).size(), 1u);
  EXPECT_EQ(rings->ElementAt(0)[0].neighbor, 2);
  EXPECT_EQ(rings->ElementAt(0)[0].firstSide, 1);
  EXPECT_EQ(rings->ElementAt(0)[0].secondSide, 3);
  EXPECT_TRUE(rings->ElementAt(1).empty());
  ASSERT_EQ(rings->ElementAt(2).size(), 1u);
  EXPECT_EQ(rings->ElementAt(2)[0].neighbor, 0);
  EXPECT_TRUE(rings->ElementAt(3).empty());

  // With the normal (0, 0, 1) the side neighbours of 0 -> 2 are ordered by the normal.
  node->ComputeVertexNormals();
  node->BuildNeighborRings(1, true);
  EXPECT_EQ(node->GetNeighborRingMap()->ElementAt(0)[0].firstSide, 3);
  EXPECT_EQ(node->GetNeighborRingMap()->ElementAt(0)[0].secondSide, 1);
}

TEST_F(NeighborRingsTest, NormalsOfATetrahedronAndAFlatSquare)
{
  auto tetrahedron = shapetest::MakeNode(shapetest::MakeTetrahedron(), m_Folder.Path());
  tetrahedron->ComputeVertexNormals();
  for (unsigned long i = 0; i < 4; ++i)
  {
    CMSGNode::PointType p;
    tetrahedron->GetPoint(i, p);
    const auto normal = tetrahedron->GetNormalMap()->ElementAt(i).normal;
    // The unit mean of the three face normals at a corner of a regular tetrahedron points away
    // from its centre, through the corner.
    for (int k = 0; k < 3; ++k)
    {
      EXPECT_NEAR(normal[k], p[k] / std::sqrt(3.0), 1e-12) << "vertex " << i;
    }
  }

  auto square = shapetest::MakeNode(shapetest::MakeFlatSquare(), m_Folder.Path());
  square->BuildNeighborRings(1, false);
  square->ComputeVertexNormals();
  // Agreement: the vertex's edge-map pairs (each normal agrees fully) over its triangle count.
  const double agreement[4] = { 3.0 / 2.0, 2.0 / 1.0, 3.0 / 2.0, 2.0 / 1.0 };
  for (unsigned long i = 0; i < 4; ++i)
  {
    const auto & element = square->GetNormalMap()->ElementAt(i);
    EXPECT_EQ(element.normal, CMSGNode::VectorType(std::array<double, 3>{ 0, 0, 1 }.data())) << i;
    EXPECT_DOUBLE_EQ(element.agreement, agreement[i]) << i;
  }
}

TEST_F(NeighborRingsTest, ZeroLengthVectorsStayZero)
{
  EXPECT_EQ(tolv::UnitVector(CMSGNode::VectorType(std::array<double, 3>{ 1e-16, 0, 0 }.data()))[0], 1e-16);
  EXPECT_EQ(tolv::UnitVector(CMSGNode::VectorType(std::array<double, 3>{ 3e-16, 0, 0 }.data()))[0], 1.0);

  // Vertices 3 and 4 coincide, so their only triangle has no normal; vertex 5 is in no triangle.
  auto node = shapetest::MakeNode(
    shapetest::MakePolyData({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 2, 2, 2 }, { 2, 2, 2 }, { 5, 5, 5 } },
                            { { 0, 1, 2 }, { 1, 3, 4 } }),
    m_Folder.Path());
  node->BuildNeighborRings(2, true);
  node->ComputeVertexNormals();
  auto normals = node->GetNormalMap();
  EXPECT_EQ(normals->ElementAt(5).triangleCount, 0);
  for (unsigned long i : { 3ul, 4ul, 5ul })
  {
    EXPECT_EQ(normals->ElementAt(i).normal, CMSGNode::VectorType(0.0)) << i;
    EXPECT_EQ(normals->ElementAt(i).agreement, 0.0) << i;
  }
  // Vertex 1 sums the face normal (0, 0, 1) and a zero vector: still a unit normal.
  EXPECT_EQ(normals->ElementAt(1).normal, CMSGNode::VectorType(std::array<double, 3>{ 0, 0, 1 }.data()));
  EXPECT_TRUE(node->GetNeighborRingMap()->ElementAt(5).empty());
}

} // namespace
