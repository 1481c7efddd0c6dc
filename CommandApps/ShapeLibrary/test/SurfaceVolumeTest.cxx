// The volume a surface encloses and the way its triangles face, measured about its centroid: the
// same answers near the origin and ten kilometres from it (where the mesh's single-precision
// coordinates round a sphere of radius 5 to whole millimetres, so only its volume differs).
#include "tarvicMeshFixture.h"
#include "tolvMeshConversion.h"
#include "tolvSurfaceVolume.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Facing = tolv::SurfaceVolume::Facing;

/** An icosphere of radius 5 (642 points) about the origin, its triangles turned when `inward`,
 *  moved by `offset` along (1, 1, 1) in double precision, and squashed along z by `squash`. */
tolv::MeshType::Pointer Sphere(double offset, bool inward, double squash = 1.0)
{
  vtkSmartPointer<vtkPolyData> sphere = tarvic::testing::MakeIcosphere(3, 5.0);
  if (inward)
  {
    tarvic::testing::TurnTriangles(sphere);
  }
  tolv::MeshType::Pointer mesh = tolv::PolyDataToMesh(sphere);
  for (auto it = mesh->GetPoints()->Begin(); it != mesh->GetPoints()->End(); ++it)
  {
    auto & p = it.Value();
    p[2] *= squash;
    for (unsigned d = 0; d < 3; ++d)
    {
      p[d] += offset;
    }
  }
  return mesh;
}

TEST(SurfaceVolume, FacingAndVolumeDoNotDependOnTheDistanceFromTheOrigin)
{
  const double sphere = 4.0 / 3.0 * M_PI * 125.0;
  for (const double offset : { 0.0, 1e4, 3e5, 3e6, 1e7, -1e7 })
  {
    for (const bool inward : { false, true })
    {
      SCOPED_TRACE(std::to_string(offset) + (inward ? " inward" : " outward"));
      const tolv::SurfaceVolume measure = tolv::MeasureSurfaceVolume(Sphere(offset, inward));
      EXPECT_EQ(measure.triangles, 1280u);
      EXPECT_EQ(measure.GetFacing(), inward ? Facing::Inward : Facing::Outward);
      EXPECT_NEAR(std::abs(measure.volume), sphere, 0.05 * sphere);
      EXPECT_GT(measure.Roundness(), std::abs(offset) < 1e6 ? 0.98 : 0.4);
      EXPECT_NEAR(measure.Size(), 10.0 * std::sqrt(3.0), 0.5);
      for (unsigned d = 0; d < 3; ++d)
      {
        EXPECT_NEAR(measure.centroid[d], offset, 1e-6);
      }
    }
  }
}

TEST(SurfaceVolume, AFlatSurfaceHasNoRoundnessAndNoFacing)
{
  const struct
  {
    double squash;
    bool flat;
  } cases[] = { { 0.0, true }, { 1e-9, true }, { 0.01, false }, { 0.2, false } };
  for (const auto & c : cases)
  {
    for (const double offset : { 0.0, 3e5 })
    {
      SCOPED_TRACE(std::to_string(c.squash) + " at " + std::to_string(offset));
      const tolv::SurfaceVolume measure = tolv::MeasureSurfaceVolume(Sphere(offset, false, c.squash));
      EXPECT_EQ(measure.Roundness() < 1e-6, c.flat) << measure.Roundness();
      if (c.squash == 0.0)
      {
        EXPECT_EQ(measure.GetFacing(), Facing::Undecided) << measure.volume;
      }
      else if (!c.flat)
      {
        EXPECT_EQ(measure.GetFacing(), Facing::Outward) << measure.volume;
      }
    }
  }
}

} // namespace
