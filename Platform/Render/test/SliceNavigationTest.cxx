// The slices of a 2-D window: which planes through a geometry, which way they count, and how a
// point or new axes select them.
#include "orvaSliceNavigationController.h"

#include "RenderTestData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using orva::SliceNavigationController;

// Checks the slice planes a controller derives from a geometry, using numbers that can be worked
// out by hand. ImageGeometry supplies one small box with a different size and spacing on each
// axis, so a mix-up of axes shows in the step count or the distances. Controller sets the
// direction and the geometry and then calls Update, after which the slices can be read. The tests
// then step, select by point or reorient, and compare the resulting plane with the expected one.
orva::BaseGeometry::Pointer ImageGeometry(const orva::Matrix3D & direction)
{
  // 11 x 9 x 7 voxels of 3 x 2 x 1.5 mm: odd sizes, so that a middle slice passes the centre.
  auto geometry = orva::BaseGeometry::New();
  orva::Vector3D spacing;
  spacing[0] = 3.0;
  spacing[1] = 2.0;
  spacing[2] = 1.5;
  orva::Point3D origin;
  origin[0] = 10.0;
  origin[1] = 20.0;
  origin[2] = 30.0;
  geometry->SetSpacing(spacing);
  geometry->SetOrigin(origin);
  geometry->SetDirection(direction);
  // Bounds are in index units and reach half a voxel past the outer voxel centres: -0.5 to 10.5 is
  // 11 voxels, or 33 mm at 3 mm each.
  geometry->SetBounds({ { -0.5, 10.5, -0.5, 8.5, -0.5, 6.5 } });
  return geometry;
}

orva::Vector3D V(double x, double y, double z)
{
  orva::Vector3D v;
  v[0] = x;
  v[1] = y;
  v[2] = z;
  return v;
}

void ExpectNear(const orva::Vector3D & actual, const orva::Vector3D & expected, const char * what)
{
  // Compares by the length of the difference, so one tolerance covers all three components. The
  // failure is not fatal, and the remaining checks still run.
  EXPECT_LT((actual - expected).GetNorm(), 1e-9) << what << ": " << actual << " instead of " << expected;
}

// Update comes last because it builds the slices from the direction and geometry set before it.
// The geometry may be null; the controller then has no slices.
SliceNavigationController::Pointer Controller(SliceNavigationController::ViewDirection direction,
                                              const orva::BaseGeometry * geometry)
{
  SliceNavigationController::Pointer controller = SliceNavigationController::New();
  controller->SetDefaultViewDirection(direction);
  controller->SetInputWorldGeometry(geometry);
  controller->Update();
  return controller;
}

TEST(SliceNavigation, SlicesFollowTheImageAxesAndCountAlongTheWorldAxes)
{
  // Stored as NIfTI (RAS), read into LPS: x and y run backwards.
  orva::BaseGeometry::Pointer geometry = ImageGeometry(rendertest::Diagonal(-1.0, -1.0, 1.0));
  struct Case
  {
    SliceNavigationController::ViewDirection direction;
    unsigned int steps;
    orva::Vector3D normal, view, up;
    double step, halfWidth, halfHeight;
  };
  // The half sizes are voxel count times spacing over two. For axial that is 11 * 3 / 2 = 16.5
  // wide and 9 * 2 / 2 = 9 high, in 7 steps of 1.5 mm. Sagittal counts towards +x while the viewer
  // looks towards -x, so normal and view direction are opposite there.
  const Case cases[] = {
    { SliceNavigationController::Axial, 7, V(0, 0, 1), V(0, 0, 1), V(0, -1, 0), 1.5, 16.5, 9.0 },
    { SliceNavigationController::Sagittal, 11, V(1, 0, 0), V(-1, 0, 0), V(0, 0, 1), 3.0, 9.0, 5.25 },
    { SliceNavigationController::Coronal, 9, V(0, 1, 0), V(0, 1, 0), V(0, 0, 1), 2.0, 16.5, 5.25 },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.direction);
    SliceNavigationController::Pointer controller = Controller(c.direction, geometry);
    ASSERT_TRUE(controller->HasSlices());
    EXPECT_EQ(controller->GetSlice()->GetSteps(), c.steps);
    // Positions count from 0, so the integer division gives the middle: 7 / 2 = 3 with three
    // slices on either side.
    EXPECT_EQ(controller->GetSlice()->GetPos(), c.steps / 2);
    ExpectNear(controller->GetCurrentPlaneCenter() - geometry->GetCenterInWorld(), V(0, 0, 0), "middle slice");
    ExpectNear(controller->GetPlaneNormal(), c.normal, "normal");
    ExpectNear(controller->GetViewDirection(), c.view, "view direction");
    ExpectNear(controller->GetViewUp(), c.up, "view up");
    EXPECT_DOUBLE_EQ(controller->GetSliceDistance(), c.step);
    EXPECT_DOUBLE_EQ(controller->GetHalfWidth(), c.halfWidth);
    EXPECT_DOUBLE_EQ(controller->GetHalfHeight(), c.halfHeight);

    // The next slice lies one voxel further along the world axis, even where the index runs back.
    const orva::Point3D before = controller->GetCurrentPlaneCenter();
    controller->GetSlice()->Next();
    ExpectNear(controller->GetCurrentPlaneCenter() - before, c.normal * c.step, "next slice");
  }
}

TEST(SliceNavigation, APointSelectsTheNearestSliceWithinTheGeometry)
{
  orva::BaseGeometry::Pointer geometry = ImageGeometry(rendertest::Diagonal(1.0, 1.0, 1.0));
  SliceNavigationController::Pointer axial = Controller(SliceNavigationController::Axial, geometry);
  int changes = 0;
  // Added after the controller's first Update, so the count starts with the moves made below.
  axial->PlaneChanged.AddListener([&changes]() { ++changes; });
  orva::Point3D point;
  const struct
  {
    double z;
    unsigned int pos;
  } cases[] = { { 30.0, 0 }, { 30.0 + 1.5 * 2.4, 2 }, { 30.0 + 1.5 * 2.6, 3 }, { -500.0, 0 }, { 500.0, 6 } };
  for (const auto & c : cases)
  {
    point[0] = 1000.0; // far outside in x: only the distance along the normal counts
    point[1] = 0.0;
    point[2] = c.z;
    axial->SelectSliceByPoint(point);
    EXPECT_EQ(axial->GetSlice()->GetPos(), c.pos) << c.z;
  }
  // The positions run 3 (the middle), 0, 2, 3, 0, 6. No two neighbours are equal, so each
  // selection is a real change.
  EXPECT_EQ(changes, 5); // one per move
  axial->GetSlice()->SetPos(99);
  EXPECT_EQ(axial->GetSlice()->GetPos(), 6u);
  EXPECT_EQ(changes, 5); // clamped to where it was: no change
}

TEST(SliceNavigation, ObliqueImagesAreSlicedAcrossTheirAxesNearestToTheWorldAxes)
{
  for (double degrees : { 30.0, 50.0 })
  {
    SCOPED_TRACE(degrees);
    const double a = degrees * M_PI / 180.0;
    orva::Matrix3D rotation = rendertest::Diagonal(1.0, 1.0, 1.0);
    // A rotation about z: its columns are the world directions of index x and index y, and the z
    // axis stays as it was.
    rotation(0, 0) = std::cos(a);
    rotation(0, 1) = -std::sin(a);
    rotation(1, 0) = std::sin(a);
    rotation(1, 1) = std::cos(a);
    orva::BaseGeometry::Pointer geometry = ImageGeometry(rotation);
    const orva::Vector3D column0 = V(std::cos(a), std::sin(a), 0);
    const orva::Vector3D column1 = V(-std::sin(a), std::cos(a), 0);
    // Below 45 degrees index x is nearest to world x; beyond, index y (backwards) is.
    const orva::Vector3D towardsX = degrees < 45.0 ? column0 : -column1;
    const orva::Vector3D towardsY = degrees < 45.0 ? column1 : column0;
    ExpectNear(Controller(SliceNavigationController::Sagittal, geometry)->GetPlaneNormal(), towardsX, "sagittal");
    ExpectNear(Controller(SliceNavigationController::Coronal, geometry)->GetPlaneNormal(), towardsY, "coronal");
    ExpectNear(Controller(SliceNavigationController::Axial, geometry)->GetPlaneNormal(), V(0, 0, 1), "axial");
    // The step count shows which index axis was taken: 11 voxels along index x, 9 along index y.
    EXPECT_EQ(Controller(SliceNavigationController::Sagittal, geometry)->GetSlice()->GetSteps(), degrees < 45.0 ? 11u : 9u);
  }
}

TEST(SliceNavigation, ReorientedSlicesPassThroughThePoint)
{
  orva::BaseGeometry::Pointer geometry = ImageGeometry(rendertest::Diagonal(1.0, 1.0, 1.0));
  SliceNavigationController::Pointer controller = Controller(SliceNavigationController::Axial, geometry);
  orva::Point3D point = geometry->GetCenterInWorld();
  point[0] += 4.0;
  // The axes need not have unit length. The normal is the second axis crossed with the first, (-2,
  // 2, 0), scaled to length 1.
  ASSERT_TRUE(controller->ReorientSlices(point, V(1, 1, 0), V(0, 0, 2)));
  ExpectNear(controller->GetPlaneNormal(), V(-1, 1, 0) / std::sqrt(2.0), "normal");
  ExpectNear(controller->GetViewUp(), V(0, 0, 1), "up");
  EXPECT_NEAR(controller->GetDistanceToCurrentPlane(point), 0.0, 1e-9);
  EXPECT_DOUBLE_EQ(controller->GetSliceDistance(), 1.5); // the smallest spacing
  controller->GetSlice()->Next();
  // The distance is signed: the plane moved 1.5 mm along its normal, so the point now lies behind
  // it.
  EXPECT_NEAR(controller->GetDistanceToCurrentPlane(point), -1.5, 1e-9);

  const unsigned int steps = controller->GetSlice()->GetSteps();
  // Parallel axes span no plane. The call reports false and the step count stays as it was.
  EXPECT_FALSE(controller->ReorientSlices(point, V(1, 0, 0), V(2, 0, 0))); // no plane
  EXPECT_EQ(controller->GetSlice()->GetSteps(), steps);

  controller->Update(); // back to the default orientation
  ExpectNear(controller->GetPlaneNormal(), V(0, 0, 1), "normal after update");
}

TEST(SliceNavigation, WithoutGeometryThereIsNoSlice)
{
  SliceNavigationController::Pointer controller = Controller(SliceNavigationController::Coronal, nullptr);
  EXPECT_FALSE(controller->HasSlices());
  orva::Point3D point;
  point.Fill(1.0);
  // Selecting and stepping must be harmless without slices, and the position stays at 0.
  controller->SelectSliceByPoint(point);
  controller->GetSlice()->Next();
  EXPECT_EQ(controller->GetSlice()->GetPos(), 0u);
}

} // namespace
