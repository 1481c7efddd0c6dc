// The tube graph: ids, edges and their errors, the root, ways through the graph, sub-graphs,
// picking by position and the geometry around the tubes.
#include "TubeGraphTestData.h"

#include "orvaDataNode.h"
#include "orvaNodePredicateDataType.h"
#include "orvaTubeGraphProperty.h"

#include <gtest/gtest.h>

namespace
{

using tubegraphtest::MakeSmallGraph;
using tubegraphtest::Tube;
using Tubes = std::vector<Tube>;

// Borrows the coordinates of a tube element to build a point in one expression; the diameter of 0
// plays no part.
orva::Point3D At(double x, double y, double z)
{
  return orva::MakeTubeElement(x, y, z, 0.0).coordinates;
}

TEST(TubeGraph, KeepsVertexIdsAndRefusesEdgesItCannotHold)
{
  orva::TubeGraph::Pointer graph = MakeSmallGraph();
  EXPECT_STREQ(graph->GetNameOfClass(), "TubeGraph");
  EXPECT_EQ(graph->GetNumberOfVertices(), 6u);
  EXPECT_EQ(graph->GetNumberOfEdges(), 5u);
  EXPECT_EQ(graph->GetVertexIds(), (std::vector<orva::TubeGraph::VertexDescriptorType>{ 0, 1, 2, 3, 4, 5 }));
  EXPECT_EQ(graph->GetEdgeIds(), (Tubes{ { 0, 1 }, { 1, 2 }, { 2, 3 }, { 4, 2 }, { 4, 5 } }));
  EXPECT_EQ(graph->GetAdjacentVertices(2), (std::vector<orva::TubeGraph::VertexDescriptorType>{ 1, 3, 4 }));
  EXPECT_EQ(graph->GetDegree(2), 3u);

  // Either order names a tube; its orientation stays as added.
  EXPECT_TRUE(graph->HasEdge(Tube(2, 4)));
  EXPECT_EQ(graph->GetOrientedEdge(Tube(2, 4)), Tube(4, 2));
  // The sample lies half way between vertex 4 at y = -10 and vertex 2 at y = 0, hence -5.
  EXPECT_DOUBLE_EQ(graph->GetEdge(Tube(2, 4)).GetElementVector().at(0).coordinates[1], -5.0);

  // Refused in turn: a loop at one vertex, an end that does not exist, and a tube already there as
  // (1,2). Further down, an id in use is refused too.
  EXPECT_THROW(graph->AddEdge(3, 3, orva::TubeGraphEdge()), orva::Exception);
  EXPECT_THROW(graph->AddEdge(3, 9, orva::TubeGraphEdge()), orva::Exception);
  EXPECT_THROW(graph->AddEdge(2, 1, orva::TubeGraphEdge()), orva::Exception);
  EXPECT_THROW(graph->GetVertex(9), orva::Exception);
  EXPECT_THROW(graph->GetEdge(Tube(0, 3)), orva::Exception);
  EXPECT_THROW(graph->AddVertexWithId(4, orva::TubeGraphVertex()), orva::Exception);
  EXPECT_EQ(graph->GetNumberOfEdges(), 5u);

  // A removed vertex takes its tubes along; its id is not given out again.
  const itk::ModifiedTimeType before = graph->GetMTime();
  // Vertex 4 carries (4,2) and (4,5), so 5 - 2 = 3 tubes remain. Vertex 5 stays behind without a
  // tube, unlike with RemoveSubGraph.
  EXPECT_TRUE(graph->RemoveVertex(4));
  EXPECT_GT(graph->GetMTime(), before);
  EXPECT_FALSE(graph->RemoveVertex(4));
  EXPECT_EQ(graph->GetNumberOfEdges(), 3u);
  EXPECT_EQ(graph->GetDegree(5), 0u);
  EXPECT_EQ(graph->AddVertex(orva::TubeGraphVertex()), 6u);
}

TEST(TubeGraph, IsFoundByItsDataTypeName)
{
  orva::DataNode::Pointer node = orva::DataNode::New();
  node->SetData(MakeSmallGraph());
  EXPECT_TRUE(orva::NodePredicateDataType::New("TubeGraph")->CheckNode(node));
}

TEST(TubeGraph, RootIsAnExistingTubeItsFirstVertexTheRootVertex)
{
  orva::TubeGraph::Pointer graph = MakeSmallGraph();
  EXPECT_EQ(graph->GetRootTube(), Tube(0, 1));
  EXPECT_EQ(graph->GetRootVertex(), 0u);
  // There is no tube between 0 and 2. The call answers false and the previous root stays.
  EXPECT_FALSE(graph->SetRootTube(Tube(0, 2)));
  EXPECT_EQ(graph->GetRootTube(), Tube(0, 1));
  // The order of the ids matters here: the tube is stored as (1,2), but naming it (2,1) makes
  // vertex 2 the root vertex.
  EXPECT_TRUE(graph->SetRootTube(Tube(2, 1)));
  EXPECT_EQ(graph->GetRootVertex(), 2u);

  graph->RemoveSubGraph({ Tube(1, 2) });
  // Removing the root tube leaves the graph without a root; no other tube takes its place.
  EXPECT_EQ(graph->GetRootTube(), orva::TubeGraph::ErrorTube());
  EXPECT_EQ(graph->GetRootVertex(), orva::TubeGraph::ErrorId);
  EXPECT_EQ(orva::TubeGraph::New()->GetRootTube(), orva::TubeGraph::ErrorTube());
}

TEST(TubeGraph, PathBetweenTubesRunsAlongTheFewestTubes)
{
  const orva::TubeGraph::Pointer graph = MakeSmallGraph();
  struct Case
  {
    Tube from;
    Tube to;
    Tubes path;
  };
  // A path includes both end tubes, and each tube is written in the direction of travel: from
  // (2,3) to (0,1) it runs 3, 2, 1, 0. A tube to itself gives that one tube as first named. The
  // last case asks for (0,5), which does not exist, and gets an empty path.
  const Case cases[] = {
    { { 2, 3 }, { 0, 1 }, { { 3, 2 }, { 2, 1 }, { 1, 0 } } },
    { { 5, 4 }, { 3, 2 }, { { 5, 4 }, { 4, 2 }, { 2, 3 } } },
    { { 1, 2 }, { 2, 3 }, { { 1, 2 }, { 2, 3 } } },
    { { 2, 3 }, { 3, 2 }, { { 2, 3 } } },
    { { 0, 1 }, { 4, 5 }, { { 0, 1 }, { 1, 2 }, { 2, 4 }, { 4, 5 } } },
    { { 0, 1 }, { 0, 5 }, {} },
  };
  for (const Case & c : cases)
  {
    EXPECT_EQ(graph->GetPathBetweenTubes(c.from, c.to), c.path) << c.from.first << "," << c.from.second;
  }

  // No way across a gap.
  graph->RemoveSubGraph({ Tube(1, 2) });
  // Both tubes still exist, but without (1,2) they lie in separate pieces, so the result is empty
  // rather than an error.
  EXPECT_TRUE(graph->GetPathBetweenTubes(Tube(0, 1), Tube(2, 3)).empty());
}

TEST(TubeGraph, PeripheryIsEverythingBeyondATubeAwayFromTheRoot)
{
  const orva::TubeGraph::Pointer graph = MakeSmallGraph();
  // The tube itself comes first, and every tube points away from root vertex 0, whichever way it
  // was asked for or stored.
  EXPECT_EQ(graph->GetPeripheryOfTube(Tube(2, 1)), (Tubes{ { 1, 2 }, { 2, 3 }, { 2, 4 }, { 4, 5 } }));
  EXPECT_EQ(graph->GetPeripheryOfTube(Tube(4, 2)), (Tubes{ { 2, 4 }, { 4, 5 } }));
  EXPECT_EQ(graph->GetPeripheryOfTube(Tube(3, 2)), (Tubes{ { 2, 3 } }));
  EXPECT_TRUE(graph->GetPeripheryOfTube(Tube(3, 5)).empty());

  // With the root at the other end, the same tube looks the other way.
  ASSERT_TRUE(graph->SetRootTube(Tube(5, 4)));
  // Seen from vertex 5 the far side of the tube is vertex 2. Tubes come level by level: both tubes
  // leaving 2 are listed before (1,0).
  EXPECT_EQ(graph->GetPeripheryOfTube(Tube(2, 4)), (Tubes{ { 4, 2 }, { 2, 1 }, { 2, 3 }, { 1, 0 } }));
}

TEST(TubeGraph, SubGraphKeepsIdsSamplesAndGeometryAndFindsItsOwnRoot)
{
  const orva::TubeGraph::Pointer graph = MakeSmallGraph();
  orva::Vector3D spacing;
  spacing.Fill(0.5);
  graph->GetGeometry()->SetSpacing(spacing);
  graph->SetProperty(orva::TubeGraphProperty::Key, orva::TubeGraphProperty::New());

  // The request holds an unknown tube, (7,8), and one tube twice, as (5,4) and (4,5). The first is
  // skipped and the second taken once. The result follows the order of the request but keeps the
  // stored orientation.
  orva::TubeGraph::Pointer branch = graph->CreateSubGraph({ Tube(5, 4), Tube(2, 4), Tube(7, 8), Tube(4, 5) });
  EXPECT_EQ(branch->GetVertexIds(), (std::vector<orva::TubeGraph::VertexDescriptorType>{ 2, 4, 5 }));
  EXPECT_EQ(branch->GetEdgeIds(), (Tubes{ { 4, 5 }, { 4, 2 } }));
  EXPECT_EQ(branch->GetRootTube(), Tube(2, 4)); // the end nearer the source's root first
  EXPECT_DOUBLE_EQ(branch->GetEdge(Tube(2, 4)).GetElementVector().at(0).coordinates[1], -5.0);
  EXPECT_EQ(branch->GetGeometry()->GetSpacing(), spacing);
  // Geometry is carried over, properties are not.
  EXPECT_FALSE(branch->GetProperty(orva::TubeGraphProperty::Key));
  EXPECT_EQ(graph->GetNumberOfEdges(), 5u); // the source is untouched

  // These two tubes do not touch. The source's root tube is among them, so it stays the root.
  EXPECT_EQ(graph->CreateSubGraph({ Tube(2, 3), Tube(1, 0) })->GetRootTube(), Tube(0, 1));
  EXPECT_EQ(graph->CreateSubGraph({})->GetNumberOfVertices(), 0u);

  // Removing leaves the shared vertex 2, which still has tubes.
  graph->RemoveSubGraph({ Tube(2, 4), Tube(5, 4), Tube(8, 9) });
  // Vertices 4 and 5 lost their last tube and went with it.
  EXPECT_EQ(graph->GetVertexIds(), (std::vector<orva::TubeGraph::VertexDescriptorType>{ 0, 1, 2, 3 }));
  EXPECT_EQ(graph->GetNumberOfEdges(), 3u);
}

TEST(TubeGraph, PointsPickTheTubeTheyLieIn)
{
  const orva::TubeGraph::Pointer graph = MakeSmallGraph();
  EXPECT_EQ(graph->GetTubeAtPoint(At(25.0, 0.5, 0.0)), Tube(2, 3));
  // The distance from the axis x = 20 is the root of 0.2² + 0.3², about 0.36, within the radius of
  // 1. The answer uses the stored orientation.
  EXPECT_EQ(graph->GetTubeAtPoint(At(20.2, -7.0, 0.3)), Tube(4, 2));
  EXPECT_EQ(graph->GetTubeAtPoint(At(25.0, 0.0, 1.5)), orva::TubeGraph::ErrorTube()); // 0.5 mm outside
  // The tolerance widens the radius: 1.5 mm from the axis is within 1 + 1. In the next check the
  // point is 5 mm away and stays outside.
  EXPECT_EQ(graph->GetTubeAtPoint(At(25.0, 0.0, 1.5), 1.0), Tube(2, 3));
  EXPECT_EQ(graph->GetTubeAtPoint(At(25.0, 5.0, 0.0), 1.0), orva::TubeGraph::ErrorTube());
}

TEST(TubeGraph, CentreLineRunsFromTheFirstToTheSecondVertex)
{
  const orva::TubeGraph::Pointer graph = MakeSmallGraph();
  // Asking with the ids swapped must reverse the line. Its three elements are the two vertices and
  // the one sample between them.
  for (const Tube & tube : { Tube(2, 4), Tube(4, 2) })
  {
    const std::vector<orva::TubeElement> line = graph->GetCentreLine(tube);
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line.front(), graph->GetVertex(tube.first).GetTubeElement());
    EXPECT_DOUBLE_EQ(line[1].coordinates[1], -5.0);
    EXPECT_EQ(line.back(), graph->GetVertex(tube.second).GetTubeElement());
  }
  EXPECT_THROW(graph->GetCentreLine(Tube(0, 3)), orva::Exception);
}

TEST(TubeGraph, GeometryEnclosesTheTubesInTheIndexSpaceOfItsImage)
{
  const orva::TubeGraph::Pointer graph = MakeSmallGraph();
  orva::Point3D origin = At(-5.0, -20.0, -4.0);
  orva::Vector3D spacing;
  spacing[0] = 0.5;
  spacing[1] = 0.5;
  spacing[2] = 2.0;
  graph->GetGeometry()->SetOrigin(origin);
  graph->GetGeometry()->SetSpacing(spacing);

  const orva::BaseGeometry * geometry = graph->GetGeometry(0);
  EXPECT_EQ(geometry->GetOrigin(), origin);
  // Origin and spacing only change the index space; the tubes stay where they are in millimetres.
  const orva::BoundsArray world = geometry->GetBoundingBoxInWorld();
  const orva::BoundsArray expected{ { -1.0, 31.0, -11.0, 1.0, -1.0, 1.0 } }; // centres +- radius 1
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_NEAR(world[i], expected[i], 1e-9) << i;
  }
  // Bounds are in index units: the lowest x is -1, the origin -5 and the spacing 0.5, which gives
  // 8.
  EXPECT_NEAR(geometry->GetBounds()[0], (-1.0 + 5.0) / 0.5, 1e-9);
  EXPECT_FALSE(graph->GetGeometry(1));

  // A vertex without tubes counts too, and the box follows the change: z = 40 plus the radius 2 is
  // 42.
  graph->AddVertex(orva::TubeGraphVertex(orva::MakeTubeElement(0.0, 0.0, 40.0, 4.0)));
  EXPECT_NEAR(graph->GetGeometry()->GetBoundingBoxInWorld()[5], 42.0, 1e-9);
  EXPECT_FALSE(graph->IsEmpty());
  EXPECT_TRUE(orva::TubeGraph::New()->IsEmpty());
}

TEST(TubeGraph, CloneIsDeep)
{
  const orva::TubeGraph::Pointer graph = MakeSmallGraph();
  orva::TubeGraphProperty::Pointer property = orva::TubeGraphProperty::New();
  property->SetTubeActive(Tube(1, 2), true);
  graph->SetProperty(orva::TubeGraphProperty::Key, property);

  orva::TubeGraph::Pointer copy = dynamic_cast<orva::TubeGraph *>(graph->Clone().GetPointer());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetEdgeIds(), graph->GetEdgeIds());
  EXPECT_EQ(copy->GetRootTube(), Tube(0, 1));
  auto * copiedProperty = dynamic_cast<orva::TubeGraphProperty *>(copy->GetProperty(orva::TubeGraphProperty::Key));
  ASSERT_TRUE(copiedProperty);
  EXPECT_NE(copiedProperty, property.GetPointer());
  EXPECT_TRUE(*copiedProperty == *property);

  copy->RemoveSubGraph({ Tube(0, 1) });
  EXPECT_EQ(graph->GetNumberOfEdges(), 5u);
  // The copy also takes over which ids were given out, so it continues with 6 after losing a tube.
  EXPECT_EQ(copy->AddVertex(orva::TubeGraphVertex()), 6u);
}

} // namespace
