/*
 * Checks the helpers that the tests build on: generated meshes, voxel masks and distances to an
 * ellipsoid are held against closed-form values or a brute-force search, and files are written and
 * read back. The last two tests run the built MakeFixture program in a temporary folder and judge
 * it by its exit status, its two output streams and the list of files it wrote. For the vessel
 * tree, the test also grows the tree in its own process with MakeVesselTree, so the file and the
 * printed counts must agree with the library call.
 */
#include "tarvicEllipsoidDistance.h"
#include "tarvicMaskFixture.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"
#include "tarvicVesselTree.h"

#include "orvaIOUtil.h"

#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageRegionConstIterator.h>
#include <vtkMassProperties.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace tarvic::testing;

namespace
{

TEST(MeshFixture, IcosphereIsClosedAndOutward)
{
  for (int subdivisions : { 0, 2, 5 })
  {
    auto mesh = MakeIcosphere(subdivisions, 10.0, { 1, 2, 3 });
    // An icosahedron has 12 points and 20 triangles, and each subdivision makes four triangles of
    // one. The points are therefore 10 * 4^n + 2: 12, 162 and 10242 for n = 0, 2 and 5.
    const vtkIdType expected = 10 * (1 << (2 * subdivisions)) + 2;
    EXPECT_EQ(mesh->GetNumberOfPoints(), expected);
    // Euler's formula for a closed triangle surface without holes gives 2 * (points - 2) faces:
    // 20, 320 and 20480.
    EXPECT_EQ(mesh->GetNumberOfPolys(), 2 * (expected - 2));
    auto mass = vtkSmartPointer<vtkMassProperties>::New();
    mass->SetInputData(mesh);
    mass->Update();
    // A signed volume that is positive means every face is wound outward.
    EXPECT_GT(mass->GetVolumeProjected(), 0.0);
  }
}

TEST(MeshFixture, EveryFormatRoundTrips)
{
  TemporaryFolder folder("mesh");
  auto mesh = MakeIcosphere(2, 5.0);
  for (const char * name : { "s.stl", "s.obj", "s.vtk" })
  {
    WriteMesh(mesh, folder / name);
    auto back = ReadMesh(folder / name);
    // STL stores three corners for each triangle and no shared points, so the 960 corners of these
    // 320 triangles have to be merged into 162 points again for this to hold.
    EXPECT_EQ(back->GetNumberOfPoints(), mesh->GetNumberOfPoints()) << name;
    EXPECT_EQ(back->GetNumberOfPolys(), mesh->GetNumberOfPolys()) << name;
  }
  // Searching backwards from position 0 can match only at the start, so this asks whether the file
  // begins with that header.
  EXPECT_EQ(ReadText(folder / "s.vtk").rfind("# vtk DataFile Version 4.2\n", 0), 0u);
  EXPECT_THROW(ReadMesh(folder / "missing.vtk"), std::runtime_error);
}

TEST(MaskFixture, WrittenMaskHasTheGeometryAndTheObject)
{
  TemporaryFolder folder("mask");
  MaskSpec spec;
  spec.size = { 40, 30, 20 };
  spec.spacing = { 0.5, 1.0, 2.0 };
  spec.origin = { -3, 4, 5 };
  // Row by row, a quarter turn about z. It is not symmetric: a transposed matrix would have +1
  // instead of -1 at (0, 1), which the check below tells apart.
  spec.direction = { 0, -1, 0, 1, 0, 0, 0, 0, 1 };
  spec.radii = { 6, 9, 12 };
  spec.value = 7;
  spec.pixel = MaskPixel::UnsignedShort;
  for (const char * name : { "m.nii.gz", "m.nrrd" })
  {
    WriteMask(spec, folder / name);
    using ImageType = itk::Image<unsigned short, 3>;
    auto reader = itk::ImageFileReader<ImageType>::New();
    reader->SetFileName((folder / name).string());
    reader->Update();
    ImageType::Pointer image = reader->GetOutput();
    EXPECT_NEAR(image->GetSpacing()[2], 2.0, 1e-6);
    EXPECT_NEAR(image->GetDirection()(0, 1), -1.0, 1e-6);
    std::size_t count = 0;
    for (itk::ImageRegionConstIterator<ImageType> it(image, image->GetLargestPossibleRegion()); !it.IsAtEnd(); ++it)
    {
      // The fatal form stops at the first wrong voxel instead of reporting up to 24000 of them.
      ASSERT_TRUE(it.Get() == 0 || it.Get() == 7);
      count += it.Get() == 7;
    }
    EXPECT_EQ(count, spec.CountObjectVoxels()) << name;
    const double analytic = 4.0 / 3.0 * M_PI * 6 * 9 * 12;
    // A voxel is 0.5 * 1 * 2 = 1 cubic millimetre and the ellipsoid about 2714, so the count may
    // be off by about 136 voxels.
    EXPECT_NEAR(count * spec.VoxelVolume(), analytic, 0.05 * analytic) << name;
  }
}

TEST(EllipsoidDistance, MatchesADenseSamplingOfTheSurface)
{
  const std::array<double, 3> axes{ 7, 4, 2.5 };
  // On the axes, inside and outside, and at the centre (closest along the smallest axis).
  EXPECT_NEAR(DistanceToEllipsoid({ 9, 0, 0 }, axes), 2.0, 1e-9);
  // The distance is positive inside too. The tip at y = -4 is the nearest point only because 3
  // exceeds (16 - 6.25) / 4 = 2.44; closer to the centre, the surface along the smallest axis
  // would be nearer.
  EXPECT_NEAR(DistanceToEllipsoid({ 0, -3, 0 }, axes), 1.0, 1e-9);
  EXPECT_NEAR(DistanceToEllipsoid({ 0, 0, 0 }, axes), 2.5, 1e-9);
  EXPECT_NEAR(DistanceToEllipsoid({ 1, 0.5, 0 }, axes), DistanceToEllipsoid({ -1, 0.5, 0 }, axes), 1e-12);

  // Against the smallest distance to many surface points.
  std::mt19937 random(5);
  std::uniform_real_distribution<double> coordinate(-9, 9);
  for (int k = 0; k < 20; ++k)
  {
    // The ranges 9, 5.4 and 3.6 reach a little beyond the axes 7, 4 and 2.5, so points can fall on
    // both sides of the surface. Every fourth point lies in the plane z = 0, where the nearest
    // surface point may still be off that plane.
    const std::array<double, 3> p{ coordinate(random), coordinate(random) * 0.6,
                                   k % 4 == 0 ? 0.0 : coordinate(random) * 0.4 };
    double best = 1e300;
    for (int i = 0; i <= 400; ++i)
    {
      const double theta = M_PI * i / 400;
      for (int j = 0; j < 800; ++j)
      {
        const double phi = 2 * M_PI * j / 800;
        const double s[3] = { axes[0] * std::sin(theta) * std::cos(phi), axes[1] * std::sin(theta) * std::sin(phi),
                              axes[2] * std::cos(theta) };
        best = std::min(best, std::hypot(s[0] - p[0], s[1] - p[1], s[2] - p[2]));
      }
    }
    const double d = DistanceToEllipsoid(p, axes);
    // Each sample lies on the surface, so the true distance can never exceed the best one sampled.
    EXPECT_LE(d, best + 1e-9) << k;
    // Neighbouring samples are at most about 7 * pi / 400 = 0.055 apart in either angle, which
    // puts one within about 0.04 of the true nearest point.
    EXPECT_NEAR(d, best, 0.05) << k;
  }

  // Through a mask's own frame: a turned, shifted object.
  MaskSpec spec;
  spec.centerGiven = true;
  spec.center = { 10, -5, 3 };
  spec.radii = axes;
  spec.axes = { 0, 1, 0, -1, 0, 0, 0, 0, 1 };
  // The turn lays the axis of radius 7 along y, so a point 9 away from the centre in y is 9 - 7 =
  // 2 outside. Without the turn it would be 9 - 4 = 5.
  EXPECT_NEAR(DistanceToObjectSurface(spec, { 10, -5 + 9, 3 }), 2.0, 1e-9);
}

TEST(MakeFixture, HelpsRefusesWhatItDoesNotKnowAndWritesOnlyWhatItWasAsked)
{
  TemporaryFolder folder("make-fixture");
  const auto make = [&folder](const std::vector<std::string> & arguments) {
    return RunProgram(BuiltProgram("MakeFixture"), arguments, folder.Path());
  };

  const ProgramRun help = make({ "--help" });
  EXPECT_EQ(help.exitStatus, 0);
  for (const char * text :
       { "Usage: MakeFixture <kind> <path>", "MakeFixture mask <path>", "--radii A B C", "MakeFixture icosphere <path>" })
  {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
  const ProgramRun maskHelp = make({ "mask", "--help" });
  EXPECT_EQ(maskHelp.exitStatus, 0);
  EXPECT_EQ(maskHelp.out.rfind("MakeFixture mask <path>", 0), 0u) << maskHelp.out;
  EXPECT_EQ(maskHelp.out.find("icosphere"), std::string::npos);

  // Each row is one wrong call and a part of the error text it must give. With no arguments the
  // usage goes to the error stream with status 1, whereas --help puts it on the output with status
  // 0.
  const struct
  {
    std::vector<std::string> arguments;
    const char * message;
  } refusals[] = {
    { {}, "Usage: MakeFixture" },
    { { "cube", "c.nii" }, "unknown fixture kind cube" },
    { { "mask" }, "mask needs the path of the file to write first" },
    { { "mask", "--size", "8", "8", "8" }, "mask needs the path of the file to write first" },
    { { "mask", "m.nii", "--sise", "8", "8", "8" }, "unknown option --sise" },
    { { "mask", "m.nii", "--size", "8", "8" }, "--size needs 3 values" },
    { { "mask", "m.nii", "--size", "8", "8", "x" }, "--size needs numbers, not \"x\"" },
    { { "mask", "m.nii", "--size", "8", "0", "8" }, "--size needs whole numbers of voxels of at least 1" },
    { { "mask", "m.nii", "--shape", "cube" }, "--shape is sphere, ellipsoid or box, not cube" },
    { { "mask", "m.nii", "extra" }, "unexpected argument extra" },
    { { "icosphere", "s.stl", "--radii", "1", "1", "1" }, "unknown option --radii" },
    { { "vesseltree", "t", "--seed", "-1" }, "--seed is a whole number from 0 to 4294967295" },
    { { "vesseltree", "t.vtk" }, "no writer for TubeGraph data in \".vtk\" files" },
  };
  for (const auto & refusal : refusals)
  {
    const ProgramRun run = make(refusal.arguments);
    EXPECT_EQ(run.exitStatus, 1) << refusal.message;
    EXPECT_NE(run.err.find(refusal.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.filesWritten.empty()) << refusal.message;
  }

  // The -30 has to be read as the value of --rotate-z, although it starts with a dash like an
  // option.
  const ProgramRun mask = make({ "mask", "m.nii", "--size", "8", "8", "8", "--radii", "3", "3", "3", "--rotate-z", "-30" });
  EXPECT_EQ(mask.exitStatus, 0) << mask.err;
  EXPECT_EQ(mask.filesWritten, std::vector<std::string>{ "m.nii" });
}

TEST(MakeFixture, WritesTheVesselTreeAsATubeGraphFile)
{
  TemporaryFolder folder("make-fixture-tree");
  const ProgramRun run = RunProgram(BuiltProgram("MakeFixture"), { "vesseltree", "liver" }, folder.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  ASSERT_EQ(run.filesWritten, std::vector<std::string>{ "liver.tgx" });
  const auto read = orva::IOUtil::Load((folder / "liver.tgx").string());
  ASSERT_EQ(read.size(), 1u);
  const auto * tree = dynamic_cast<const orva::TubeGraph *>(read.front().GetPointer());
  ASSERT_TRUE(tree);
  const orva::TubeGraph::Pointer expected = MakeVesselTree();
  // This compares how the tubes connect, not their coordinates. It can be exact because the
  // generator is seeded and its numbers are made from raw bits.
  EXPECT_EQ(tree->GetEdgeIds(), expected->GetEdgeIds());
  EXPECT_EQ(tree->GetRootTube(), expected->GetRootTube());
  EXPECT_EQ(run.out, "liver.tgx: " + std::to_string(expected->GetNumberOfEdges()) + " tubes, " +
                       std::to_string(expected->GetNumberOfVertices()) + " vertices\n");

  const ProgramRun other = RunProgram(BuiltProgram("MakeFixture"), { "vesseltree", "other.tgx", "--seed", "8" },
                                      folder.Path());
  ASSERT_EQ(other.exitStatus, 0) << other.err;
  const auto otherTree = orva::IOUtil::Load((folder / "other.tgx").string());
  ASSERT_EQ(otherTree.size(), 1u);
  EXPECT_NE(dynamic_cast<const orva::TubeGraph *>(otherTree.front().GetPointer())->GetEdgeIds(), expected->GetEdgeIds());
}

} // namespace
