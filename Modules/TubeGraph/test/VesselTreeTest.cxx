// The generated vessel tree that tests and pictures use: a tree rooted at its inlet, the same for
// the same seed, thinning by Murray's law and staying in its domain.
#include "tarvicVesselTree.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Tube = orva::TubeGraph::TubeDescriptorType;

TEST(VesselTree, IsAConnectedTreeOfAFewHundredTubesFromItsInlet)
{
  const orva::TubeGraph::Pointer tree = tarvic::testing::MakeVesselTree();
  const std::size_t tubes = tree->GetNumberOfEdges();
  EXPECT_GE(tubes, 200u);
  EXPECT_LE(tubes, 800u);
  // One vertex more than tubes, together with the periphery check below that reaches every tube,
  // means connected and without loops.
  EXPECT_EQ(tree->GetNumberOfVertices(), tubes + 1);
  EXPECT_EQ(tree->GetRootTube(), Tube(0, 1));
  EXPECT_EQ(tree->GetDegree(0), 1u);
  // Everything lies beyond the root tube.
  EXPECT_EQ(tree->GetPeripheryOfTube(tree->GetRootTube()).size(), tubes);

  std::size_t branchings = 0;
  for (orva::TubeGraph::VertexDescriptorType id : tree->GetVertexIds())
  {
    const std::size_t degree = tree->GetDegree(id);
    EXPECT_TRUE(degree == 1 || degree == 2 || degree == 3) << id;
    branchings += degree == 3 ? 1 : 0;
  }
  EXPECT_GT(branchings, tubes / 4);

  // Half axes in x, y and z of an ellipsoid around the origin. A point lies inside while the sum
  // of its squared ratios is below 1.
  const double radii[3] = { 110.0, 95.0, 80.0 };
  for (const Tube & tube : tree->GetEdgeIds())
  {
    for (const orva::TubeElement & element : tree->GetCentreLine(tube))
    {
      double sum = 0.0;
      for (int a = 0; a < 3; ++a)
      {
        sum += std::pow(element.coordinates[a] / radii[a], 2);
      }
      ASSERT_LT(sum, 1.0);
    }
  }
}

TEST(VesselTree, BranchesFollowMurraysLaw)
{
  const orva::TubeGraph::Pointer tree = tarvic::testing::MakeVesselTree();
  // Reads the first sample of a tube, so every tube asked for must have at least one.
  auto diameterOf = [&](const Tube & tube) { return tree->GetEdge(tube).GetElementVector().front().diameter; };
  std::size_t checked = 0;
  for (const Tube & tube : tree->GetEdgeIds())
  {
    // Tubes are added from the vertex nearer the inlet; the children leave from the far end.
    std::vector<Tube> children;
    for (orva::TubeGraph::VertexDescriptorType next : tree->GetAdjacentVertices(tube.second))
    {
      if (next != tube.first)
      {
        children.emplace_back(tube.second, next);
      }
    }
    // Ends and plain continuations have no branching to check.
    if (children.size() == 2)
    {
      // The cubes of the children's diameters add up to the parent's. Two equal children are each
      // about 0.794 of the parent, and 0.794³ is about 0.5.
      const double parent = std::pow(diameterOf(tube), 3);
      const double sum = std::pow(diameterOf(children[0]), 3) + std::pow(diameterOf(children[1]), 3);
      EXPECT_NEAR(sum / parent, 1.0, 1e-9);
      ++checked;
    }
  }
  // Without this the test would also pass on a tree where no branching was found.
  EXPECT_GT(checked, 50u);
}

TEST(VesselTree, SameSeedSameTreeOtherSeedOtherTree)
{
  const orva::TubeGraph::Pointer a = tarvic::testing::MakeVesselTree();
  const orva::TubeGraph::Pointer b = tarvic::testing::MakeVesselTree();
  // Stops here on a difference, because the lookup below needs the last vertex of a to exist in b.
  ASSERT_EQ(a->GetEdgeIds(), b->GetEdgeIds());
  const orva::TubeGraph::VertexDescriptorType last = a->GetVertexIds().back();
  EXPECT_EQ(a->GetVertex(last).GetTubeElement(), b->GetVertex(last).GetTubeElement());

  tarvic::testing::VesselTreeParameters other;
  other.seed = 8;
  const orva::TubeGraph::Pointer c = tarvic::testing::MakeVesselTree(other);
  // One difference is enough: two seeds may give the same number of tubes as long as vertex 1
  // differs.
  EXPECT_FALSE(c->GetNumberOfEdges() == a->GetNumberOfEdges() &&
               c->GetVertex(1).GetTubeElement() == a->GetVertex(1).GetTubeElement());
}

} // namespace
