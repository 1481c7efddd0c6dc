// Contacts between the surfaces of a graph: ray-triangle test, label walk, closest-point map and
// contact forces of the deformation filter.
#include "DeformationTestSupport.h"
#include "ShapeTestMeshes.h"
#include "tarvicImageOnGrid.h"
#include "tarvicProgramRunner.h"
#include "tolvCMSGEdge.h"

#include <itkImageRegionIteratorWithIndex.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace deformationtest;
using tarvic::testing::TemporaryFolder;
using tolv::CMSGNode;
using PointType = BaseFilter::RealPointType;
using RayVector = BaseFilter::RealVectorType;

namespace
{

// PointType and RayVector are both filled through operator[], so one template serves Point and
// Vector alike.
template <typename T>
T Triple(double x, double y, double z)
{
  T triple;
  triple[0] = x;
  triple[1] = y;
  triple[2] = z;
  return triple;
}

PointType Point(double x, double y, double z)
{
  return Triple<PointType>(x, y, z);
}

RayVector Vector(double x, double y, double z)
{
  return Triple<RayVector>(x, y, z);
}

/** A 5 x 5 grid of vertices at x, y = 0 .. 4 in the plane z, its normals along +z or -z. */
vtkSmartPointer<vtkPolyData> Plane(double z, bool facingUp)
{
  // Points are stored row by row, x running fastest, so the vertex at (i, j) has index 5 * j + i;
  // vertex 12 is the centre (2, 2).
  std::vector<shapetest::Point3> points;
  for (int j = 0; j < 5; ++j)
  {
    for (int i = 0; i < 5; ++i)
    {
      points.push_back({ double(i), double(j), z });
    }
  }
  std::vector<shapetest::Polygon> triangles;
  for (int j = 0; j < 4; ++j)
  {
    for (int i = 0; i < 4; ++i)
    {
      // Corners of one grid cell, counter-clockwise seen from +z: for i = 1, j = 2 they are a =
      // 11, b = 12, c = 17 and d = 16.
      const long long a = 5 * j + i;
      const long long b = a + 1;
      const long long c = a + 6;
      const long long d = a + 5;
      if (facingUp)
      {
        // The winding sets the normal: a, b, c runs counter-clockwise seen from +z and so faces
        // up. The other branch swaps the last two corners of each triangle, which turns the normal
        // to -z.
        triangles.push_back({ a, b, c });
        triangles.push_back({ a, c, d });
      }
      else
      {
        triangles.push_back({ a, c, b });
        triangles.push_back({ a, d, c });
      }
    }
  }
  return shapetest::MakePolyData(points, triangles);
}

/** A label image over x, y in [-1, 5] and z in [-1, 3] at 0.25 spacing, labelled by height. */
tolv::MaskImageType::Pointer LabelsByHeight(const std::function<unsigned short(double z)> & label)
{
  tarvic::testing::MaskSpec grid;
  // One more sample than intervals: 24 steps of 0.25 span the 6 units in x and y, 16 steps the 4
  // units in z.
  grid.size = { 25, 25, 17 };
  grid.spacing = { 0.25, 0.25, 0.25 };
  grid.origin = { -1, -1, -1 };
  auto image = tarvic::testing::MakeImageOnGrid<tolv::MaskImageType>(grid);
  itk::ImageRegionIteratorWithIndex<tolv::MaskImageType> it(image, image->GetLargestPossibleRegion());
  for (; !it.IsAtEnd(); ++it)
  {
    tolv::MaskImageType::PointType centre;
    image->TransformIndexToPhysicalPoint(it.GetIndex(), centre);
    it.Set(label(centre[2]));
  }
  return image;
}

/** Two planes: A at z = 0 facing up (object label 1) and B above or below it (object label 2). */
class ContactTest : public ::testing::Test
{
protected:
  TemporaryFolder m_Folder{ "contacts" };
  // Members are destroyed in reverse order, so the fixture lets go of the filter, which is given
  // the address of this graph, before the graph itself goes; the folder goes last.
  tolv::CMSG m_Graph;
  CMSGNode * m_A = nullptr;
  CMSGNode * m_B = nullptr;
  BaseFilter::Pointer m_Filter = BaseFilter::New();

  CMSGNode * AddPlane(double z, bool facingUp, double label, const std::string & name)
  {
    CMSGNode * node = shapetest::MakeNode(Plane(z, facingUp), m_Folder.Path(), name).release();
    node->SetObjectValueMode(0);
    node->AddObjectValue(label);
    node->ComputeVertexNormals();
    m_Graph.AddNode(node, 0xffffffffu);
    return node;
  }

  // Must run before anything else in a test, as the node pointers are null until then. A is added
  // first and B second, and the active edge joins them as a pair.
  void SetUpPlanes(double zB, bool bFacingUp, const std::function<unsigned short(double z)> & label, double closeDistance)
  {
    m_A = AddPlane(0.0, true, 1.0, "a.vtk");
    m_B = AddPlane(zB, bFacingUp, 2.0, "b.vtk");
    auto * edge = new tolv::CMSGEdge(m_A, m_B);
    edge->SetActive(true);
    m_Graph.AddEdge(edge);
    m_Filter->m_CMSG = &m_Graph;
    m_Filter->SetImage(LabelsByHeight(label));
    m_Filter->SetCloseDistance(closeDistance);
  }

  void ComputeClosePoints()
  {
    // The capture keeps the test log quiet and also pins the output: the comparison is exact, so
    // one more printed line would fail. It has to be closed again before another capture starts.
    testing::internal::CaptureStdout();
    m_Filter->ComputeClosePointMap2();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ComputeClosePointMap2\n");
  }

  static void ExpectEveryVector(const CMSGNode & node, const RayVector & expected)
  {
    const auto & contacts = node.GetCloseExtMap()->CastToSTLConstContainer();
    // Without the size check an empty map would pass, as the loop below would have nothing to
    // compare. Each plane has 25 points, so 25 entries are expected.
    EXPECT_EQ(contacts.size(), node.GetNumberOfPoints());
    for (const auto & [vertex, element] : contacts)
    {
      for (int c = 0; c < 3; ++c)
      {
        EXPECT_NEAR(element.vector[c], expected[c], 1e-6) << "vertex " << vertex;
      }
    }
  }
};

// The change of label lies halfway between planes at z = 0 and z = 2; a voxel centred exactly at z
// = 1 already belongs to object 2.
const auto TouchingObjects = [](double z) -> unsigned short { return z < 1.0 ? 1 : 2; };

} // namespace

TEST(RayTriangleTest, MollerTrumboreHitsAndMisses)
{
  struct Case
  {
    const char * name;
    PointType origin;
    RayVector direction;
    bool hits;
    PointType hit;
  };
  const RayVector down = Vector(0, 0, -1);
  // The triangle has its corners at (0, 0, 0), (1, 0, 0) and (0, 1, 0), so u and v are simply x
  // and y. Points on an edge count as hits, while a hit at distance zero does not.
  const std::vector<Case> cases = {
    { "through the inside", Point(0.25, 0.25, 1), down, true, Point(0.25, 0.25, 0) },
    { "grazing the edge u = 0", Point(0, 0.5, 1), down, true, Point(0, 0.5, 0) },
    { "grazing the edge u + v = 1", Point(0.5, 0.5, 1), down, true, Point(0.5, 0.5, 0) },
    { "beside the triangle", Point(2, 2, 1), down, false, Point(0, 0, 0) },
    { "behind the origin", Point(0.25, 0.25, -1), down, false, Point(0, 0, 0) },
    { "starting on the triangle", Point(0.25, 0.25, 0), down, false, Point(0, 0, 0) },
    { "parallel to the triangle", Point(0, 0, 1), Vector(1, 0, 0), false, Point(0, 0, 0) },
  };
  auto filter = BaseFilter::New();
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    // The start value differs from every expected result, so the misses also check that the hit
    // point is reset to the origin rather than left as it was.
    PointType hit = Point(9, 9, 9);
    EXPECT_EQ(filter->IntersectRayTriangle(c.origin, c.direction, Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), hit),
              c.hits);
    EXPECT_EQ(hit, c.hit);
  }
}

TEST_F(ContactTest, LabelWalkMeetsTheOtherObjectOrEnds)
{
  SetUpPlanes(2.0, false, TouchingObjects, 3.0);
  struct Case
  {
    const char * name;
    PointType start;
    RayVector direction;
    bool fromA;
    bool expected;
  };
  // The image covers z from -1 to 3 and the label changes at z = 1. A start outside the image must
  // not end the walk if the ray can still enter it, whereas a ray that has left for good, or one
  // that does not advance, has to return false instead of running on.
  const std::vector<Case> cases = {
    { "through its own object into the other", Point(2, 2, 0), Vector(0, 0, 1), true, true },
    { "from the other side", Point(2, 2, 2), Vector(0, 0, -1), false, true },
    { "from outside the image into it", Point(2, 2, -20), Vector(0, 0, 1), true, true },
    { "out of the image, never to return", Point(2, 2, 0), Vector(0, 0, -1), true, false },
    { "away from the image from outside", Point(2, 2, -20), Vector(0, 0, -1), true, false },
    { "a zero direction", Point(2, 2, 0), Vector(0, 0, 0), true, false },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    // The roles swap with the starting surface: from B the walk passes through label 2 and looks
    // for label 1.
    const CMSGNode & own = c.fromA ? *m_A : *m_B;
    const CMSGNode & other = c.fromA ? *m_B : *m_A;
    EXPECT_EQ(m_Filter->CheckLabelAlongRay(c.start, c.direction, own, other), c.expected);
  }
  // Something that is neither object ends the walk.
  m_Filter->SetImage(LabelsByHeight([](double z) -> unsigned short { return z < 0.5 ? 1 : z < 1.5 ? 0 : 2; }));
  // Going up from z = 0 the ray leaves label 1 at 0.5 and meets 0 there, before label 2 begins at
  // 1.5.
  EXPECT_FALSE(m_Filter->CheckLabelAlongRay(Point(2, 2, 0), Vector(0, 0, 1), *m_A, *m_B));
}

TEST_F(ContactTest, FacingPlanesGetTheVectorsBetweenThem)
{
  SetUpPlanes(2.0, false, TouchingObjects, 3.0);
  ComputeClosePoints();
  ExpectEveryVector(*m_A, Vector(0, 0, 2));
  ExpectEveryVector(*m_B, Vector(0, 0, -2));

  // The distance test is strict.
  m_Filter->SetCloseDistance(2.0);
  // The planes are exactly 2 apart, and 2 < 2 fails. The maps were full after the first run, so
  // finding them empty also shows that old contacts do not survive a new computation.
  ComputeClosePoints();
  EXPECT_EQ(m_A->GetCloseExtMap()->Size(), 0u);
  EXPECT_EQ(m_B->GetCloseExtMap()->Size(), 0u);

  // A gap of background between the objects: the label walk says no.
  m_Filter->SetCloseDistance(3.0);
  // With the limit back at 3 the distance of 2 passes again, which leaves the labels as the only
  // ground for rejection.
  m_Filter->SetImage(LabelsByHeight([](double z) -> unsigned short { return z < 0.5 ? 1 : z < 1.5 ? 0 : 2; }));
  ComputeClosePoints();
  EXPECT_EQ(m_A->GetCloseExtMap()->Size(), 0u);
  EXPECT_EQ(m_B->GetCloseExtMap()->Size(), 0u);
}

TEST_F(ContactTest, ASurfaceBehindIsFoundAgainstTheNormalWithoutTheLabelWalk)
{
  // B lies 1 below A, facing the same way; the label image holds neither object.
  SetUpPlanes(
    -1.0, true, [](double) -> unsigned short { return 0; }, 3.0);
  // No walk can meet label 1 or 2 in this image, so a contact found here cannot have depended on
  // the labels.
  ComputeClosePoints();
  ExpectEveryVector(*m_A, Vector(0, 0, -1));
  // From B, the ray against its normal points away from A.
  EXPECT_EQ(m_B->GetCloseExtMap()->Size(), 0u);
}

TEST_F(ContactTest, ContactForcesAreWeightedByGammaAndOffsetAlongTheContact)
{
  SetUpPlanes(2.0, false, TouchingObjects, 3.0);
  // The contact forces are derived from the closest-point maps, so these have to be filled first.
  ComputeClosePoints();
  m_A->SetGamma(0.5);
  m_A->SetDoubleValue(0.5);
  m_B->SetGamma(0.0);
  CMSGNode::ExtMapElement existing;
  existing.force = Vector(0, 1, 0);
  // Only vertex 0 starts with a force, so adding to an entry and creating a new one are both
  // covered.
  m_A->GetExtMap()->InsertElement(0, existing);
  m_B->GetExtMap()->InsertElement(0, existing);

  m_Filter->ComputeContactForces();
  // The contact (0, 0, 2) runs along A's normal: 0.5 x ((0, 0, 2) - 0.5 (0, 0, 1)), added to what
  // vertex 0 had and new for the others. B's gamma is 0: B is left alone.
  const auto & forces = m_A->GetExtMap()->CastToSTLConstContainer();
  // An assertion that stops the test, because at() below would throw for a vertex without an
  // entry.
  ASSERT_EQ(forces.size(), m_A->GetNumberOfPoints());
  // In z, 0.5 x (2 - 0.5 x 1) = 0.75; the y component of 1 is what the vertex had before.
  EXPECT_EQ(forces.at(0).force, Vector(0, 1, 0.75));
  EXPECT_EQ(forces.at(12).force, Vector(0, 0, 0.75));
  // B does have contacts of (0, 0, -2), so an unchanged map of one entry shows that the zero gamma
  // kept them out.
  EXPECT_EQ(m_B->GetExtMap()->Size(), 1u);
  EXPECT_EQ(m_B->GetExtMap()->ElementAt(0).force, Vector(0, 1, 0));
}

TEST_F(ContactTest, AContactAgainstTheNormalReplacesTheForce)
{
  SetUpPlanes(
    -1.0, true, [](double) -> unsigned short { return 0; }, 3.0);
  ComputeClosePoints();
  m_A->SetGamma(0.5);
  m_A->SetDoubleValue(0.5);
  CMSGNode::ExtMapElement existing;
  existing.force = Vector(0, 1, 0);
  // The y component tells replacing from adding: a sum would give (0, 1, -0.75).
  m_A->GetExtMap()->InsertElement(3, existing);
  m_Filter->ComputeContactForces();
  // 0.5 x ((0, 0, -1) + 0.5 (0, 0, -1)), replacing what vertex 3 had.
  EXPECT_EQ(m_A->GetExtMap()->ElementAt(3).force, Vector(0, 0, -0.75));
}
