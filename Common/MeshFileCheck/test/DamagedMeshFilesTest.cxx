// Damaged copies of the project's fixtures, in every format, are refused by the check with the
// place and the problem.
#include "tarvicDamagedMeshFiles.h"
#include "tarvicFileCheck.h"
#include "tarvicMeshFileCheck.h"
#include "tarvicProgramRunner.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tarvic::testing;
namespace fs = std::filesystem;

namespace
{

/** Whether a reason names a place: a line, a byte, a cell, a point or an XML array. */
bool NamesAPlace(const std::string & reason)
{
  // One of these words anywhere in the reason is enough; the number or name after it is not
  // examined.
  for (const char * place : { "line ", "byte ", "cell ", "point ", "triangle ", "DataArray", "piece " })
  {
    if (reason.find(place) != std::string::npos)
    {
      return true;
    }
  }
  return false;
}

// A file that wrongly passes gives an empty reason, which names no place and so fails here. The
// expectations don't stop the loop, so one failing case leaves the later ones to be tried.
void ExpectRefused(const std::vector<DamagedMeshCase> & cases, const std::function<std::string(const fs::path &)> & check)
{
  for (const DamagedMeshCase & c : cases)
  {
    const std::string reason = check(c.path);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": \"" << reason << "\"";
    EXPECT_TRUE(NamesAPlace(reason)) << c.name << ": \"" << reason << "\"";
    EXPECT_EQ(reason.find(c.path.string()), std::string::npos) << c.name << ": the reader adds the file's name";
    // The entry that serves any kind of file gives the same reason.
    EXPECT_EQ(tarvic::CheckFile(c.path.string()), reason) << c.name;
  }
}

TEST(DamagedMeshFiles, SurfacesOfEveryFormatAreRefusedWithThePlaceAndTheProblem)
{
  TemporaryFolder folder("damaged-surfaces");
  ExpectRefused(WriteDamagedSurfaces(folder.Path()),
                [](const fs::path & path) { return tarvic::CheckSurfaceFile(path.string()); });
}

TEST(DamagedMeshFiles, VolumeMeshesOfEveryFormatAreRefusedWithThePlaceAndTheProblem)
{
  TemporaryFolder folder("damaged-grids");
  ExpectRefused(WriteDamagedVolumeMeshes(folder.Path()),
                [](const fs::path & path) { return tarvic::CheckVolumeMeshFile(path.string()); });
}

// These reasons concern the file as a whole and need not name a place, so the test compares them
// directly instead of through ExpectRefused. The same points.vtk goes to both checks, and each
// must name the dataset it wanted.
TEST(DamagedMeshFiles, AFileOfAnotherDataSetIsNoSurfaceOrVolumeMesh)
{
  TemporaryFolder folder("damaged-kinds");
  // The unnamed stream is closed at the end of its statement, so the text is on disk before a
  // check opens the file.
  std::ofstream(folder / "points.vtk") << "# vtk DataFile Version 4.2\nx\nASCII\nDATASET STRUCTURED_POINTS\n";
  std::ofstream(folder / "grid.vtp") << "<VTKFile type=\"UnstructuredGrid\"><UnstructuredGrid/></VTKFile>\n";
  std::ofstream(folder / "empty.vtu") << "";
  EXPECT_NE(tarvic::CheckSurfaceFile((folder / "points.vtk").string()).find("not DATASET POLYDATA"), std::string::npos);
  EXPECT_NE(tarvic::CheckVolumeMeshFile((folder / "points.vtk").string()).find("not DATASET UNSTRUCTURED_GRID"),
            std::string::npos);
  EXPECT_NE(tarvic::CheckSurfaceFile((folder / "grid.vtp").string()).find("not a VTKFile of type PolyData"),
            std::string::npos);
  // An empty file has no root element, so the refusal has to come from the XML parsing.
  EXPECT_NE(tarvic::CheckVolumeMeshFile((folder / "empty.vtu").string()).find("XML"), std::string::npos);
  // This file is never written: a failure to open is reported as a reason too, not thrown.
  EXPECT_NE(tarvic::CheckSurfaceFile((folder / "missing.stl").string()).find("cannot be opened"), std::string::npos);
}

} // namespace
