/*
 * Runs the built Polvane program as a separate process and judges it by its exit status, its
 * console text and the files it leaves. Meshes are generated in a temporary folder, handed over as
 * an input and an output path, and read back for comparison. One test sends a sphere through a
 * chain of formats, one checks the fallback to binary STL, and one checks that refused conversions
 * leave an earlier output alone.
 */
#include "standinEdgeDefects.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"

#include <vtkCellArray.h>
#include <vtkKdTreePointLocator.h>
#include <vtkMath.h>
#include <vtkPoints.h>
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

ProgramRun Convert(const fs::path & from, const fs::path & to, const TemporaryFolder & folder)
{
  return RunProgram(BuiltProgram("Polvane"), { from.string(), to.string() }, folder.Path());
}

/** Largest distance from a point of `a` to the nearest point of `b`. */
double LargestPointGap(vtkPolyData * a, vtkPolyData * b)
{
  // The measure runs one way only: a point of `b` far from all of `a` goes unnoticed, so callers
  // ask for both directions. An `a` without points gives 0.
  auto locator = vtkSmartPointer<vtkKdTreePointLocator>::New();
  locator->SetDataSet(b);
  locator->BuildLocator();
  double largest = 0;
  for (vtkIdType id = 0; id < a->GetNumberOfPoints(); ++id)
  {
    double p[3], q[3];
    a->GetPoint(id, p);
    b->GetPoint(locator->FindClosestPoint(p), q);
    largest = std::max(largest, std::sqrt(vtkMath::Distance2BetweenPoints(p, q)));
  }
  return largest;
}

TEST(Converter, RoundTripThroughEveryFormatKeepsTheSurface)
{
  TemporaryFolder folder("polvane");
  auto sphere = MakeIcosphere(3, 25.0, { 3, -4, 5 });
  WriteMesh(sphere, folder / "start.vtk");
  // .vtk -> .stl -> .obj -> .vtp -> .vtk, as the view's template construction and beyond.
  const std::vector<std::string> chain = { "start.vtk", "a.stl", "b.obj", "c.vtp", "d.vtk" };
  // Each output is the input of the next step, but the comparison is with the original sphere, so
  // losses add up along the chain instead of being hidden by it.
  for (std::size_t k = 1; k < chain.size(); ++k)
  {
    SCOPED_TRACE(chain[k]);
    const ProgramRun run = Convert(folder / chain[k - 1], folder / chain[k], folder);
    // A fatal check, because the lines below and the next step read the file this run should have
    // written.
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.filesWritten, std::vector<std::string>{ chain[k] });
    auto surface = ReadMesh(folder / chain[k]);
    // STL stores the corners of each triangle separately, so the point count matches only when
    // coincident corners are merged again.
    EXPECT_EQ(surface->GetNumberOfPoints(), sphere->GetNumberOfPoints());
    EXPECT_EQ(surface->GetNumberOfPolys(), sphere->GetNumberOfPolys());
    EXPECT_TRUE(standin::CountEdgeDefects(surface).ClosedAndConsistent());
    // Coordinates reach about 30 here, where 32-bit floats lie about 2e-6 apart; the bound allows
    // for that rounding but not for text written with few digits.
    EXPECT_LT(LargestPointGap(surface, sphere), 1e-5);
    EXPECT_LT(LargestPointGap(sphere, surface), 1e-5);
  }
  // Binary STL: an 80-byte header, a count, then 50 bytes per triangle.
  EXPECT_EQ(fs::file_size(folder / "a.stl"), 84u + 50u * sphere->GetNumberOfPolys());
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // "starts with" test.
  EXPECT_EQ(ReadText(folder / "d.vtk").rfind("# vtk DataFile Version 4.2\n", 0), 0u);
  EXPECT_NE(ReadText(folder / "c.vtp").find("<VTKFile type=\"PolyData\""), std::string::npos);
}

TEST(Converter, WritesBinaryStlWhenTheExtensionNamesNoOtherFormat)
{
  TemporaryFolder folder("polvane");
  auto sphere = MakeIcosphere(2, 5.0);
  WriteMesh(sphere, folder / "s.obj");
  // The first name checks that letter case is ignored, the second that an unknown extension falls
  // back to STL. The level 2 sphere has 320 triangles, so each file takes 84 + 50 * 320 = 16084
  // bytes.
  for (const char * name : { "upper.STL", "other.surface" })
  {
    SCOPED_TRACE(name);
    const ProgramRun run = Convert(folder / "s.obj", folder / name, folder);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("binary STL"), std::string::npos) << run.out;
    EXPECT_EQ(fs::file_size(folder / name), 84u + 50u * sphere->GetNumberOfPolys());
  }
}

TEST(Converter, RefusesWhatItCannotConvertAndKeepsTheOutputAsItWas)
{
  TemporaryFolder folder("polvane");
  WriteMesh(MakeIcosphere(1, 5.0), folder / "s.vtk");
  {
    // Points and a line, but no surface.
    auto points = vtkSmartPointer<vtkPolyData>::New();
    auto coordinates = vtkSmartPointer<vtkPoints>::New();
    coordinates->InsertNextPoint(0, 0, 0);
    coordinates->InsertNextPoint(1, 0, 0);
    points->SetPoints(coordinates);
    auto lines = vtkSmartPointer<vtkCellArray>::New();
    const vtkIdType line[2] = { 0, 1 };
    lines->InsertNextCell(2, line);
    points->SetLines(lines);
    WriteMesh(points, folder / "line.vtk");
    // Each unnamed stream is destroyed at the end of its statement, so the text is on disk before
    // the program runs.
    std::ofstream(folder / "broken.stl") << "solid nothing here";
    std::ofstream(folder / "kept.stl") << "an earlier result";
    std::ofstream(folder / "s.ply") << "ply";
  }
  struct Case
  {
    std::vector<std::string> arguments;
    const char * message;
  };
  const std::string kept = (folder / "kept.stl").string();
  // The first four cases fail on the input and share one existing output file; the others fail on
  // the output path or the argument count.
  const std::vector<Case> cases = {
    { { (folder / "missing.vtk").string(), kept }, "missing.vtk" },
    { { (folder / "line.vtk").string(), kept }, "no surface" },
    { { (folder / "broken.stl").string(), kept }, "broken.stl" },
    { { (folder / "s.ply").string(), kept }, "cannot tell the surface format" },
    { { (folder / "s.vtk").string(), (folder / "s.vtk").string() }, "input itself" },
    { { (folder / "s.vtk").string(), (folder / "absent/out.stl").string() }, "cannot write" },
    { { (folder / "s.vtk").string() }, "expected 2 arguments" },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.message);
    const ProgramRun run = RunProgram(BuiltProgram("Polvane"), c.arguments, folder.Path());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.filesWritten.empty());
  }
  // One check after the loop is enough, since any of the runs aimed at this file would have
  // changed it for good.
  EXPECT_EQ(ReadText(folder / "kept.stl"), "an earlier result");
}

} // namespace
