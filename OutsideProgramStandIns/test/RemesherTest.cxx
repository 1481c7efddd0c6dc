/*
 * Runs the built ACVD program as a separate process and checks the remeshed surface it writes.
 * Inputs are a real femur or generated spheres; the output is read back and tested for its vertex
 * count, closed and outward-wound triangles, closeness to the input and triangle shape. The
 * helpers shared by the tests start the program and check that a surface is closed. The last test
 * covers refusals, where nothing may be written.
 */
#include "SurfaceMeasures.h"
#include "standinEdgeDefects.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"

#include <vtkIdList.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tarvic::testing;
namespace fs = std::filesystem;

namespace
{

ProgramRun RunRemesher(const std::vector<std::string> & arguments, const TemporaryFolder & folder)
{
  return RunProgram(BuiltProgram("ACVD"), arguments, folder.Path());
}

// Gives an empty string when the file cannot be opened, which then fails the comparison at the
// caller.
std::string FirstLine(const fs::path & path)
{
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

void ExpectClosedAndOutward(vtkPolyData * surface)
{
  const standin::EdgeDefects defects = standin::CountEdgeDefects(surface);
  EXPECT_EQ(defects.boundaryEdges, 0u);
  EXPECT_EQ(defects.nonManifoldEdges, 0u);
  EXPECT_EQ(defects.misorientedEdges, 0u);
  // Needed besides the edge counts: a surface wound inward throughout has consistent edges, and
  // only the sign of its volume gives it away.
  EXPECT_GT(SignedVolume(surface), 0.0);
}

TEST(Remesher, ResamplesTheRealFemurToThe3000VerticesAskedFor)
{
  const fs::path femur = SharedDataDir() / "statismo/femur_meshes/VSD001_femur.vtk";
  if (!fs::exists(femur))
    GTEST_SKIP() << "shared data absent: " << femur;
  TemporaryFolder folder("acvd");
  // The arguments as the shape-modelling view builds them.
  const ProgramRun run = RunRemesher({ femur.string(), "3000", "0", "-o", folder.Path().string(), "-of", "Template.vtk" },
                                     folder);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.filesWritten, std::vector<std::string>{ "Template.vtk" });
  EXPECT_EQ(FirstLine(folder / "Template.vtk"), "# vtk DataFile Version 4.2");

  auto input = ReadMesh(femur);
  auto output = ReadMesh(folder / "Template.vtk");
  EXPECT_EQ(output->GetNumberOfPoints(), 3000);
  // Euler's formula V - E + F = 2 with 3F = 2E for closed triangle meshes gives F = 2V - 4, here
  // 5996 triangles for 3000 vertices.
  EXPECT_EQ(output->GetNumberOfPolys(), 2 * output->GetNumberOfPoints() - 4); // a closed surface of genus 0
  ExpectClosedAndOutward(output);

  // Measured both ways, because an output that lacks part of the bone still lies close to the
  // input; only the way back from the input shows the gap.
  const double outputToInput = MeanDistanceToSurface(output, input);
  const double inputToOutput = MeanDistanceToSurface(input, output);
  EXPECT_LT(outputToInput, 1.0);
  EXPECT_LT(inputToOutput, 1.0);
  // The input's winding is not presumed, hence its absolute volume; the output has to be positive
  // and within 2 % of it.
  EXPECT_NEAR(SignedVolume(output), std::abs(SignedVolume(input)), 0.02 * std::abs(SignedVolume(input)));

  const TriangleQuality quality = MeasureTriangles(output);
  EXPECT_LT(quality.smallAngleFraction, 0.01);
  EXPECT_LT(quality.areaVariation, 0.45);
  std::cout << "femur: " << output->GetNumberOfPoints() << " vertices, mean distance " << outputToInput << " / "
            << inputToOutput << " mm, triangles under 20 degrees " << 100 * quality.smallAngleFraction
            << " %, area deviation / mean " << quality.areaVariation << std::endl;
}

TEST(Remesher, GivesTheVertexCountAskedForOrTheInputsForZeroOrBelow)
{
  TemporaryFolder folder("acvd");
  WriteMesh(MakeIcosphere(4, 20.0), folder / "sphere.vtk"); // 2562 vertices
  WriteMesh(MakeIcosphere(1, 20.0), folder / "coarse.vtk"); // 42 vertices
  struct Case
  {
    const char * input;
    const char * vertices;
    vtkIdType expected;
  };
  // Zero and a negative count keep the 2562 input vertices. Asking for 1000 from 42 requires added
  // vertices, and 800 next to 801 shows that the count is met exactly for even and odd numbers.
  for (const Case & c :
       { Case{ "sphere.vtk", "0", 2562 }, Case{ "sphere.vtk", "-5", 2562 }, Case{ "coarse.vtk", "1000", 1000 },
         Case{ "sphere.vtk", "500", 500 }, Case{ "sphere.vtk", "1500", 1500 }, Case{ "sphere.vtk", "800", 800 },
         Case{ "sphere.vtk", "801", 801 } })
  {
    SCOPED_TRACE(std::string(c.input) + " to " + c.vertices);
    const ProgramRun run = RunRemesher({ (folder / c.input).string(), c.vertices, "0", "-o", folder.Path().string(), "-of",
                                         "out.vtk" },
                                       folder);
    // Fatal, because every case writes the same "out.vtk": after a failed run the file of the case
    // before would be measured instead.
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    auto output = ReadMesh(folder / "out.vtk");
    EXPECT_EQ(output->GetNumberOfPoints(), c.expected);
    ExpectClosedAndOutward(output);
    EXPECT_LT(MeanDistanceToSurface(output, ReadMesh(folder / c.input)), 0.05);
  }
}

TEST(Remesher, ClosesTheHolesOfAnOpenSurface)
{
  TemporaryFolder folder("acvd");
  auto sphere = MakeIcosphere(3, 10.0);
  // Cut two triangles out: the surface gets a hole.
  sphere->BuildLinks();
  sphere->DeleteCell(0);
  sphere->DeleteCell(1);
  sphere->RemoveDeletedCells();
  // Makes sure the input really is open; otherwise the test would say nothing about closing holes.
  ASSERT_GT(standin::CountEdgeDefects(sphere).boundaryEdges, 0u);
  WriteMesh(sphere, folder / "open.vtk");
  const ProgramRun run = RunRemesher({ (folder / "open.vtk").string(), "400", "0", "-o", folder.Path().string(), "-of",
                                       "out.vtk" },
                                     folder);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("holes were closed"), std::string::npos) << run.out;
  ExpectClosedAndOutward(ReadMesh(folder / "out.vtk"));
}

TEST(Remesher, RefusesWhatItCannotDoAndWritesNothing)
{
  TemporaryFolder folder("acvd");
  WriteMesh(MakeIcosphere(2, 10.0), folder / "sphere.vtk");
  {
    // The inner block closes both streams at its end, so their text is on disk before the program
    // reads the folder.
    std::ofstream garbage(folder / "garbage.vtk");
    garbage << "not a surface\n";
    std::ofstream earlier(folder / "kept.vtk");
    earlier << "an earlier result\n";
  }
  const std::string sphere = (folder / "sphere.vtk").string();
  const std::string here = folder.Path().string();
  struct Case
  {
    std::vector<std::string> arguments;
    const char * message;
  };
  // Each case spoils one thing in an otherwise usable call. The garbage input is aimed at the
  // existing "kept.vtk", which is compared after the loop, and "sphere.vtk" in the same folder
  // resolves to the input itself. Three vertices are refused because the smallest closed triangle
  // surface, a tetrahedron, has four.
  const std::vector<Case> cases = {
    { { (folder / "missing.vtk").string(), "100", "0", "-o", here, "-of", "out.vtk" }, "missing.vtk" },
    { { (folder / "garbage.vtk").string(), "100", "0", "-o", here, "-of", "kept.vtk" }, "garbage.vtk" },
    { { sphere, "many", "0", "-o", here, "-of", "out.vtk" }, "whole number" },
    { { sphere, "100", "2", "-o", here, "-of", "out.vtk" }, "gradation" },
    { { sphere, "100", "0", "-of", "out.vtk" }, "-o" },
    { { sphere, "100", "0", "-o", here }, "-of" },
    { { sphere, "100", "0", "-o", here, "-of", "../out.vtk" }, "plain file name" },
    { { sphere, "100", "0", "-o", (folder / "absent").string(), "-of", "out.vtk" }, "does not exist" },
    { { sphere, "100", "0", "-o", here, "-of", "sphere.vtk" }, "overwrite the input" },
    { { sphere, "3", "0", "-o", here, "-of", "out.vtk" }, "at least 4" },
    { { sphere, "100", "0", "-o", here, "-of", "out.vtk", "-d", "0" }, "unknown option" },
    { { sphere, "100" }, "expected 3 arguments" },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.message);
    const ProgramRun run = RunRemesher(c.arguments, folder);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.filesWritten.empty());
  }
  EXPECT_EQ(ReadText(folder / "kept.vtk"), "an earlier result\n");
}

} // namespace
