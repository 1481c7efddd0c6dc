// WarpMapper on a real femur surface, checked against normals worked out in the test.
#include "WarpMapperTestSurfaces.h"

#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"

#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace warpmappertest;
namespace fs = std::filesystem;

namespace
{

TEST(WarpMapperFemur, KnownOffsetsAlongIndependentlyComputedNormals)
{
  const fs::path femur = tarvic::testing::SharedDataDir() / "statismo" / "femur_meshes" / "VSD001_femur.vtk";
  if (!fs::exists(femur))
  {
    GTEST_SKIP() << "no shared data at " << femur;
  }
  tarvic::testing::TemporaryFolder folder("warpmapper-femur");
  const auto reference = WriteAndReread(tarvic::testing::ReadMesh(femur), folder / "femur.stl");
  ASSERT_EQ(reference->GetNumberOfPoints(), 18934);
  const auto normals = MeanFaceNormals(reference);

  // Offsets of up to 2 mm that change from vertex to vertex, both ways along the normal.
  const auto offset = [](long i) { return 2.0 * std::sin(0.37 * static_cast<double>(i)); };
  const auto model = WriteAndReread(MovedSurface(reference, normals, offset), folder / "Aligned_VSD001.stl");
  ASSERT_EQ(model->GetNumberOfPoints(), reference->GetNumberOfPoints());
  std::ofstream(folder / "aligned.txt") << "Aligned_VSD001.stl,VSD001\n";
  std::ofstream(folder / "models.txt") << "femur.stl,1.0\n";

  const auto run = tarvic::testing::RunProgram(tarvic::testing::BuiltProgram("WarpMapper"),
                                               { "aligned.txt", "femur.stl", "deformity.txt", "models.txt", "--log", "log" },
                                               folder.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;

  // The model file holds single-precision coordinates about 600 mm from the origin, so each is
  // within 3.1e-5 mm of where it was meant to be: the offsets come back within 1e-4 mm, and exactly
  // what the stored points give within 1e-6 mm.
  const auto measured = PointScalars(folder / "Deformity_VSD001.vtk");
  const auto stored = ExpectedDeformity(reference, model, normals);
  ASSERT_EQ(measured.size(), stored.size());
  double largest = 0.0;
  for (std::size_t i = 0; i < measured.size(); ++i)
  {
    EXPECT_NEAR(measured[i], stored[i], 1e-6) << "vertex " << i;
    EXPECT_NEAR(measured[i], offset(static_cast<long>(i)), 1e-4) << "vertex " << i;
    largest = std::max(largest, std::abs(measured[i]));
  }
  EXPECT_GT(largest, 1.99);

  const auto records = ParseResultFile(tarvic::testing::ReadText(folder / "deformity.txt"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].identifier, "VSD001");
  ASSERT_EQ(records[0].values.size(), measured.size());
  for (std::size_t i = 0; i < measured.size(); ++i)
  {
    EXPECT_NEAR(records[0].values[i], measured[i], 5e-6 * std::max(1.0, std::abs(measured[i]))) << "vertex " << i;
  }
}

} // namespace
