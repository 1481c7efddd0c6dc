/*
 * Checks the force that the surface-normal decision gives each vertex by walking along its normal
 * through a mask in steps of the sample, up to the range, and scaling the displacement it finds by
 * the edge. Masks are drawn from a predicate on voxel centres, so the expected distances can be
 * worked out by hand. The fixture's graph owns an octahedron, MakeDecision ties a decision to that
 * graph, ComputeExtMap writes the forces into the node's ExtMap and Force reads them back. Some
 * tests call SearchAlongNormal directly to choose the starting point and normal themselves.
 */
#include "ShapeTestMeshes.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"
#include "tolvCMSG.h"
#include "tolvCMSGImageFactorDecision_SurfaceNormal.h"
#include "tolvCMSGNode.h"
#include "tolvUnitVector.h"

#include <itkImageRegionIteratorWithIndex.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

using namespace tarvic::testing;
using tolv::CMSGNode;
using tolv::MaskImageType;
using Decision = tolv::CMSGImageFactorDecision_SurfaceNormal<MaskImageType>;
using PointType = Decision::PointType;
using VectorType = Decision::VectorType;

namespace
{

/** A mask of value 1 wherever `inside` holds for the voxel centre, 0 elsewhere. */
MaskImageType::Pointer MakeMask(const std::array<itk::SizeValueType, 3> & size, const std::array<double, 3> & spacing,
                                const std::array<double, 3> & origin, const std::function<bool(const PointType &)> & inside,
                                const MaskImageType::DirectionType * direction = nullptr)
{
  auto image = MaskImageType::New();
  MaskImageType::SizeType imageSize;
  MaskImageType::SpacingType imageSpacing;
  MaskImageType::PointType imageOrigin;
  for (unsigned d = 0; d < 3; ++d)
  {
    imageSize[d] = size[d];
    imageSpacing[d] = spacing[d];
    imageOrigin[d] = origin[d];
  }
  image->SetRegions(MaskImageType::RegionType(imageSize));
  image->SetSpacing(imageSpacing);
  image->SetOrigin(imageOrigin);
  if (direction)
  {
    // Has to be set before the loop below, which turns indices into physical points with it.
    image->SetDirection(*direction);
  }
  image->Allocate();
  // Allocate leaves the voxels undefined, so the loop writes both the ones and the zeros.
  itk::ImageRegionIteratorWithIndex<MaskImageType> it(image, image->GetLargestPossibleRegion());
  for (; !it.IsAtEnd(); ++it)
  {
    PointType centre;
    image->TransformIndexToPhysicalPoint(it.GetIndex(), centre);
    it.Set(inside(centre) ? 1 : 0);
  }
  return image;
}

/** Object stretches [from, to] along x, on a 0.1-spaced grid over x in [-3, 8] and y, z in
 *  [-0.5, 0.5]: voxel centres lie on multiples of 0.1. */
MaskImageType::Pointer MakeSlabs(const std::vector<std::pair<double, double>> & stretches)
{
  // 111 centres at 0.1 from -3 end at 8, and 11 centres from -0.5 end at 0.5. Capturing by
  // reference is enough because MakeMask is done with the predicate when it returns.
  return MakeMask({ 111, 11, 11 }, { 0.1, 0.1, 0.1 }, { -3, -0.5, -0.5 }, [&](const PointType & centre) {
    for (const auto & [from, to] : stretches)
    {
      // Multiples of 0.1 are not exact in binary, so without the small margin a centre on the end
      // of a stretch could fall out of it.
      if (centre[0] >= from - 1e-9 && centre[0] <= to + 1e-9)
      {
        return true;
      }
    }
    return false;
  });
}

class ImageDecisionTest : public ::testing::Test
{
protected:
  /** A graph of one node: the octahedron with corners on the unit axes, object value 1. Vertex 0
   *  sits at (1, 0, 0) with the normal (1, 0, 0); vertices 2 to 5 lie outside the slab grid. */
  void SetUp() override
  {
    auto node = shapetest::MakeNode(shapetest::MakeOctahedron(), m_Folder.Path());
    node->SetObjectValueMode(0);
    node->AddObjectValue(1.0);
    node->ComputeVertexNormals();
    // Taken before the graph gets the node; the pointer only observes and is valid as long as
    // m_Graph.
    m_Node = node.get();
    m_Graph.AddNode(node.release(), 0);
  }

  // In the cases below, direction 0 walks ahead along the normal, 1 walks backwards and 2 uses
  // both. The tolerances of the tests rely on the default sample of 0.1.
  Decision::Pointer MakeDecision(MaskImageType::Pointer image, int direction, double range, double edge, double sample = 0.1)
  {
    auto decision = Decision::New();
    decision->m_CMSG = &m_Graph;
    decision->SetImage(image);
    decision->SetSample(sample);
    decision->SetDirection(direction);
    decision->SetRange(range);
    decision->SetEdge(edge);
    return decision;
  }

  VectorType Force(unsigned long vertex) const
  {
    auto extMap = m_Node->GetExtMap();
    // A function that returns a value cannot use ASSERT_TRUE, so a missing entry is recorded as a
    // failure and the test goes on.
    EXPECT_TRUE(extMap->IndexExists(vertex));
    return extMap->ElementAt(vertex).force;
  }

  TemporaryFolder m_Folder{ "decision" };
  tolv::CMSG m_Graph;
  CMSGNode * m_Node = nullptr;
};

TEST_F(ImageDecisionTest, Defaults)
{
  auto decision = tolv::CMSGImageFactorDecision<MaskImageType>::New();
  EXPECT_EQ(decision->GetDirection(), 2);
  EXPECT_EQ(decision->GetRange(), 10.0);
  EXPECT_EQ(decision->GetSample(), 0.2);
  EXPECT_EQ(decision->GetEdge(), 0.0);
  EXPECT_EQ(decision->GetImage(), nullptr);
  EXPECT_EQ(decision->m_CMSG, nullptr);
  // Runs with neither a graph nor an image set, so it must not need them.
  decision->ComputeExtMap(); // the base decides nothing
  // The name is that of the ITK base class for both decisions, since neither puts in its own.
  EXPECT_STREQ(decision->GetNameOfClass(), "LightObject");
  EXPECT_STREQ(Decision::New()->GetNameOfClass(), "LightObject");
  std::ostringstream printed;
  decision->Print(printed);
  EXPECT_NE(printed.str().find("Sample: 0.2"), std::string::npos) << printed.str();
}

TEST_F(ImageDecisionTest, BoundaryAlongTheNormalOfAVertex)
{
  // The expected values are displacements along x, so they mean something only if the normal of
  // vertex 0 is the x axis.
  ASSERT_NEAR((m_Node->GetNormalMap()->ElementAt(0).normal - VectorType(std::array<double, 3>{ 1, 0, 0 }.data())).GetNorm(),
              0.0, 1e-12);
  struct Case
  {
    const char * what;
    std::vector<std::pair<double, double>> stretches;
    int direction;
    double range;
    double edge;
    double expected; // displacement of vertex 0 along x, found within one sample
  };
  // Vertex 0 is at x = 1. Ahead, the last object sample counts: the stretch up to 3 gives 2, and
  // one up to 6 gives 5 unless range 3 stops the walk at x = 4. Backwards, the first object sample
  // counts: going down from 1 it is met at -0.5, which gives -1.5. With direction 2 the backward
  // result is used only when nothing lies ahead.
  const std::vector<Case> cases = {
    { "boundary 2.0 ahead", { { 0, 3 } }, 0, 10, 0.5, 2.0 },
    { "two stretches: the farther wins", { { 0, 3 }, { 5, 6 } }, 0, 10, 0.5, 5.0 },
    { "the range cuts the farther stretch", { { 0, 3 }, { 5, 6 } }, 0, 3, 0.5, 2.0 },
    { "only behind: the backward walk's first sample", { { -2.5, -0.5 } }, 2, 10, 1.0, -1.5 },
    { "ahead and behind: ahead wins", { { -2.5, -0.5 }, { 2, 3 } }, 2, 10, 1.0, 2.0 },
    { "direction 1 ignores what lies ahead", { { 2, 3 } }, 1, 10, 1.0, 0.0 },
    { "direction 1 walks backwards", { { -2.5, -0.5 }, { 2, 3 } }, 1, 10, 1.0, -1.5 },
    { "range 0", { { 0, 3 } }, 0, 0, 1.0, 0.0 },
    { "negative range", { { -2.5, 3 } }, 2, -1, 1.0, 0.0 },
    { "edge 0", { { 0, 3 } }, 0, 10, 0.0, 0.0 },
    { "no object at all", {}, 2, 10, 1.0, 0.0 },
  };
  for (const auto & c : cases)
  {
    SCOPED_TRACE(c.what);
    // Needed between cases because ComputeExtMap can leave a stored force in place, as the test on
    // the own surface shows.
    m_Node->ClearExtMap();
    MakeDecision(MakeSlabs(c.stretches), c.direction, c.range, c.edge)->ComputeExtMap();
    ASSERT_EQ(m_Node->GetExtMap()->Size(), 6u);
    const VectorType force = Force(0);
    // The walk finds the boundary to within one sample of 0.1, and the edge scales that error too:
    // with edge 0.5 the first case expects 1.0 within 0.05.
    EXPECT_NEAR(force[0], c.edge * c.expected, c.edge * 0.1 + 1e-9);
    EXPECT_EQ(force[1], 0.0);
    EXPECT_EQ(force[2], 0.0);
    // Vertices 2 to 5 lie outside the image.
    for (unsigned long outside = 2; outside < 6; ++outside)
    {
      EXPECT_EQ(Force(outside), VectorType(0.0)) << "vertex " << outside;
    }
  }
}

// The inward normal is tilted because one straight along -x would run from vertex 0 exactly into
// the opposite corner at (-1, 0, 0). With the tilt it leaves near (-0.54, 0.31, 0.15), well inside
// a face.
TEST_F(ImageDecisionTest, SegmentThroughTheOwnSurfaceGivesZeroForce)
{
  // Vertex 0's normal turned inwards: its segment runs through the octahedron and leaves it
  // through a face; the force replaces what was stored.
  m_Node->GetNormalMap()->ElementAt(0).normal = tolv::UnitVector(VectorType(std::array<double, 3>{ -1, 0.2, 0.1 }.data()));
  CMSGNode::ExtMapElement stored;
  // A value that is easy to recognise, so that a kept force and a replaced one can be told apart.
  stored.force.Fill(7.0);
  m_Node->GetExtMap()->InsertElement(0, stored);
  m_Node->GetExtMap()->InsertElement(1, stored);
  // The object covers the full x range of the grid, so the zero force of vertex 0 is not due to a
  // lack of object voxels around it.
  MakeDecision(MakeSlabs({ { -3, 8 } }), 2, 10, 1.0)->ComputeExtMap();
  EXPECT_EQ(Force(0), VectorType(0.0));
  // Vertex 1's segment points away from the surface: its stored force stays.
  EXPECT_EQ(Force(1), VectorType(7.0));
}

TEST_F(ImageDecisionTest, WalksAlwaysEnd)
{
  auto image = MakeSlabs({ { -3, 8 } });
  const PointType p(std::array<double, 3>{ 1, 0, 0 }.data());
  const VectorType n(std::array<double, 3>{ 1, 0, 0 }.data());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case
  {
    const char * what;
    double sample;
    double range;
    VectorType normal;
  };
  // NaN fails every comparison, so it also slips past a plain test for values below zero. Adding
  // 1e-300 to 1 gives 1 again, so such a walk would stay in place, and a walk with an infinite
  // range has no distance at which to stop. All of these have to give a zero force.
  const std::vector<Case> cases = {
    { "sample 0", 0.0, 10, n },
    { "negative sample", -0.1, 10, n },
    { "sample not a number", nan, 10, n },
    { "sample too small to move", 1e-300, 10, n },
    { "infinite range", 0.1, infinity, n },
    { "zero normal", 0.1, 10, VectorType(0.0) },
  };
  for (const auto & c : cases)
  {
    SCOPED_TRACE(c.what);
    auto decision = MakeDecision(image, 2, c.range, 1.0, c.sample);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(decision->SearchAlongNormal(p, c.normal, *m_Node), VectorType(0.0));
    // The time is read after the call has returned, so this catches a walk that does end but takes
    // far too many steps.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  // A sample bigger than the range still takes one sample.
  EXPECT_NEAR(MakeDecision(image, 0, 0.5, 1.0, 2.0)->SearchAlongNormal(p, n, *m_Node)[0], 2.0, 1e-12);
}

TEST_F(ImageDecisionTest, VertexOutsideTheImageGetsNoForce)
{
  // Half a voxel and a bit outside the grid: the first sample would lie inside it, in the object.
  auto decision = MakeDecision(MakeSlabs({ { -3, 8 } }), 2, 10, 1.0);
  const VectorType alongX(std::array<double, 3>{ 1, 0, 0 }.data());
  // The first voxel is centred at -3 and reaches to -3.05, so -3.08 is outside, while one sample
  // further, at -2.98, is inside. The zero therefore comes from the starting point; the same walk
  // from -3.0 gives a force.
  EXPECT_EQ(decision->SearchAlongNormal(PointType(std::array<double, 3>{ -3.08, 0, 0 }.data()), alongX, *m_Node),
            VectorType(0.0));
  EXPECT_NE(decision->SearchAlongNormal(PointType(std::array<double, 3>{ -3.0, 0, 0 }.data()), alongX, *m_Node),
            VectorType(0.0));
}

// A real geometry: an icosphere of radius 15 inside a spherical mask of radius 20, on a grid with
// anisotropic spacing and rotated axes. Every vertex finds the boundary about 5 along its normal.
TEST_F(ImageDecisionTest, SphereInsideASphericalMask)
{
  // A rotation by 0.5 radians about z. Its columns are the directions of the grid's axes, so code
  // that takes an index step for a step along x would miss the boundary here.
  MaskImageType::DirectionType rotation;
  const double c = std::cos(0.5);
  const double s = std::sin(0.5);
  rotation(0, 0) = c;
  rotation(0, 1) = -s;
  rotation(0, 2) = 0;
  rotation(1, 0) = s;
  rotation(1, 1) = c;
  rotation(1, 2) = 0;
  rotation(2, 0) = 0;
  rotation(2, 1) = 0;
  rotation(2, 2) = 1;
  const PointType centre(std::array<double, 3>{ 3, -2, 1 }.data());
  const std::array<double, 3> spacing{ 0.6, 0.7, 0.8 };
  const std::array<itk::SizeValueType, 3> size{ 90, 80, 70 };
  // The grid's centre on the sphere's.
  std::array<double, 3> origin{ centre[0], centre[1], centre[2] };
  for (unsigned d = 0; d < 3; ++d)
  {
    for (unsigned axis = 0; axis < 3; ++axis)
    {
      // Steps back from the centre by half the grid along each rotated axis. The half lengths are
      // 26.7, 27.65 and 27.6, all above 20, so the mask sphere fits into the grid with room around
      // it.
      origin[d] -= rotation(d, axis) * 0.5 * (size[axis] - 1) * spacing[axis];
    }
  }
  auto image = MakeMask(
    size, spacing, origin, [&](const PointType & p) { return p.EuclideanDistanceTo(centre) <= 20.0; }, &rotation);
  // Stops here if the origin was worked out wrongly, before the vertices fail one by one.
  ASSERT_TRUE(image->GetLargestPossibleRegion().IsInside(image->TransformPhysicalPointToIndex(centre)));

  tolv::CMSG graph;
  auto owned = shapetest::MakeNode(MakeIcosphere(2, 15.0, { 3, -2, 1 }), m_Folder.Path(), "sphere.vtk");
  CMSGNode * node = owned.get();
  node->SetObjectValueMode(0);
  node->AddObjectValue(1.0);
  node->ComputeVertexNormals();
  graph.AddNode(owned.release(), 0);
  auto decision = MakeDecision(image, 2, 10, 1.0);
  // MakeDecision ties the decision to the fixture's octahedron, so it is pointed at the sphere's
  // graph before anything is computed.
  decision->m_CMSG = &graph;
  decision->ComputeExtMap();

  // A voxel's value stands for points up to half its diagonal from its centre, so the mask's edge
  // may be off by that much: about 0.61 here. With one sample of 0.1 the force may be about 0.71
  // longer or shorter than 5.
  const double halfDiagonal = 0.5 * std::sqrt(spacing[0] * spacing[0] + spacing[1] * spacing[1] + spacing[2] * spacing[2]);
  auto extMap = node->GetExtMap();
  ASSERT_EQ(extMap->Size(), node->GetNumberOfPoints());
  for (unsigned long j = 0; j < node->GetNumberOfPoints(); ++j)
  {
    const VectorType force = extMap->ElementAt(j).force;
    const VectorType normal = node->GetNormalMap()->ElementAt(j).normal;
    EXPECT_NEAR(force.GetNorm(), 5.0, 0.1 + halfDiagonal) << "vertex " << j;
    // The product with a unit normal equals the length only if the force is parallel to the normal
    // and points the same way, so an inward force fails here even with the right length.
    EXPECT_NEAR(force * normal, force.GetNorm(), 1e-9) << "vertex " << j;
  }
}

} // namespace
