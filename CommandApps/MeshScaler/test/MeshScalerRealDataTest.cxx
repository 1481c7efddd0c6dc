/*
 * Runs the MeshScaler program on real femur meshes in a temporary folder and judges it by its exit
 * status, its error text and the files it leaves. A femur is moved by two known similarities, and
 * the aligned files and the average have to land back on the template. A second run lists a femur
 * with another vertex count and has to be refused without leaving an output folder. Without the
 * shared meshes the test is skipped.
 */
#include "MeshScalerTestShapes.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"

#include <vtkPolyData.h>

#include <gtest/gtest.h>

using namespace meshscalertest;
using namespace tarvic::testing;
namespace fs = std::filesystem;

namespace
{

fs::path FemurFile(const std::string & name)
{
  return SharedDataDir() / "statismo" / "femur_meshes" / name;
}

TEST(MeshScalerRealData, FemurCopiesAreAlignedBackAndAnotherFemurIsRefused)
{
  if (!fs::exists(FemurFile("VSD001_femur.vtk")) || !fs::exists(FemurFile("VSD002_femur.vtk")))
  {
    GTEST_SKIP() << "no femur meshes in " << SharedDataDir();
  }
  TemporaryFolder folder("meshscaler-femur");
  // The template goes through STL once, so that it and the models number their vertices alike.
  vtkSmartPointer<vtkPolyData> femur = ThroughStl(ReadMesh(FemurFile("VSD001_femur.vtk")), folder.Path());
  WriteMesh(femur, folder / "template.stl");
  // F1 is shrunk and F2 enlarged, with turns in opposite senses, so the fit has to undo scale and
  // rotation both ways.
  Similarity first;
  first.axis = { 1, 2, 3 };
  first.angle = 2.0;
  first.scale = 0.8;
  first.shift = { -600, 100, 20 };
  Similarity second;
  second.axis = { -1, 0, 1 };
  second.angle = -0.7;
  second.scale = 1.3;
  second.shift = { 50, -400, 300 };
  WriteMesh(Transformed(femur, first), folder / "F1.stl");
  WriteMesh(Transformed(femur, second), folder / "F2.stl");
  WriteText(folder / "modellist.txt", "F1.stl,1.0\nF2.stl,1.0\n");

  // The file names are relative and resolve against the temporary folder, which is why the results
  // are looked up under folder / "out".
  const ProgramRun run = RunProgram(BuiltProgram("MeshScaler"),
                                    { "modellist.txt", "template.stl", "out", "out/avgModel.stl", "--iter", "3", "--log",
                                      "log" },
                                    folder.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // Points are compared by index, so the expected shape takes the same trip through STL as the
  // outputs.
  const Points expected = PointsOf(ThroughStl(femur, folder.Path()));
  for (const char * name : { "Aligned_F1.stl", "Aligned_F2.stl", "Aligned_Template_F1.stl", "avgModel.stl" })
  {
    const Points aligned = PointsOf(ReadMesh(folder / "out" / name));
    // The tolerance grows with the shape: at a size of 100 units the aligned points may be off by
    // 0.01.
    EXPECT_LT(RmsDistance(aligned, expected), 1e-4 * Size(expected)) << name;
  }

  // F1.stl stays from the first run and fits the template, so only the new entry can cause the
  // refusal.
  fs::copy_file(FemurFile("VSD002_femur.vtk"), folder / "VSD002.vtk");
  WriteText(folder / "modellist.txt", "F1.stl,1.0\nVSD002.vtk,1.0\n");
  const ProgramRun refused = RunProgram(BuiltProgram("MeshScaler"),
                                        { "modellist.txt", "template.stl", "out2", "out2/avgModel.stl", "--log", "log" },
                                        folder.Path());
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(refused.err.find("\"VSD002.vtk\" has 18008 vertices and the template \"template.stl\" has 18934"),
            std::string::npos)
    << refused.err;
  EXPECT_FALSE(fs::exists(folder / "out2"));
}

} // namespace
