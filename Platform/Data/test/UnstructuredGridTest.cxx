// Unstructured grids: the data type, its files (".vtu" and legacy ".vtk" next to polydata ".vtk")
// and its place among the storage's bounding boxes.
#include "orvaException.h"
#include "orvaIOUtil.h"
#include "orvaStandaloneDataStorage.h"
#include "orvaSurface.h"
#include "orvaUnstructuredGrid.h"

#include "tarvicGridFixture.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"

#include <vtkCellData.h>
#include <vtkCellType.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkUnstructuredGrid.h>

#include <gtest/gtest.h>

#include <fstream>

namespace
{

using tarvic::testing::TemporaryFolder;

TEST(UnstructuredGrid, FilesRoundTripAndLoadAsGridNodes)
{
  TemporaryFolder folder("orva-grid");
  vtkSmartPointer<vtkUnstructuredGrid> ball = tarvic::testing::TetrahedralBall();
  // Guards the fixture: with an empty or tiny grid, the comparisons below would prove little.
  ASSERT_GT(ball->GetNumberOfCells(), 100);
  EXPECT_EQ(ball->GetCellType(0), VTK_TETRA);
  auto grid = orva::UnstructuredGrid::New();
  grid->SetVtkUnstructuredGrid(ball);
  EXPECT_FALSE(grid->IsEmpty());

  orva::IOUtil::Save(grid, (folder / "ball.vtu").string());
  orva::IOUtil::Save(grid, (folder / "ball.vtk").string());
  // Opened as binary so that getline shows the bytes as written, without line end translation.
  std::ifstream legacy(folder / "ball.vtk", std::ios::binary);
  std::string header;
  std::getline(legacy, header);
  EXPECT_EQ(header, "# vtk DataFile Version 4.2"); // older readers understand it
  // Shares the ".vtk" extension with the grid saved above, so the extension alone cannot tell the
  // reader which kind of data a file holds.
  tarvic::testing::WriteMesh(tarvic::testing::MakeIcosphere(1), folder / "surface.vtk");

  auto storage = orva::StandaloneDataStorage::New();
  // Both files go into the same storage and both nodes end up named "ball"; equal names must not
  // stop the second from being added.
  for (const char * name : { "ball.vtu", "ball.vtk" })
  {
    auto nodes = orva::IOUtil::Load((folder / name).string(), storage);
    ASSERT_EQ(nodes->size(), 1u) << name;
    auto * loaded = dynamic_cast<orva::UnstructuredGrid *>(nodes->front()->GetData());
    ASSERT_TRUE(loaded) << name;
    EXPECT_STREQ(loaded->GetNameOfClass(), "UnstructuredGrid");
    vtkUnstructuredGrid * read = loaded->GetVtkUnstructuredGrid();
    EXPECT_EQ(read->GetNumberOfPoints(), ball->GetNumberOfPoints()) << name;
    EXPECT_EQ(read->GetNumberOfCells(), ball->GetNumberOfCells()) << name;
    // Asks for the active scalars, so an array that was read but not marked active would fail
    // here. It is fatal because the name is read through the pointer next.
    ASSERT_TRUE(read->GetPointData()->GetScalars()) << name;
    EXPECT_STREQ(read->GetPointData()->GetScalars()->GetName(), "Distance");
    ASSERT_TRUE(read->GetCellData()->GetScalars()) << name;
    double range[2];
    // The range array is not initialised, so it may be read only after the call reports success.
    ASSERT_TRUE(loaded->GetScalarRange(range));
    EXPECT_NEAR(range[0], 0.0, 1e-9); // the centre
    // The ball's radius, the largest value of the "Distance" array; the bounds of -10 and 10 below
    // follow from the same radius.
    EXPECT_NEAR(range[1], 10.0, 1e-6);
    EXPECT_EQ(nodes->front()->GetName(), "ball");
  }
  // A polydata ".vtk" stays a surface.
  EXPECT_TRUE(orva::IOUtil::LoadSurface((folder / "surface.vtk").string()));

  // The storage's box takes in grids like any other data.
  orva::BaseGeometry::Pointer box = storage->ComputeBoundingGeometry3D();
  ASSERT_TRUE(box);
  const orva::BoundsArray bounds = box->GetBoundingBoxInWorld();
  // Index 0 is the minimum of x and index 5 the maximum of z.
  EXPECT_NEAR(bounds[0], -10.0, 1e-6);
  EXPECT_NEAR(bounds[5], 10.0, 1e-6);
}

TEST(UnstructuredGrid, BrokenAndForeignFilesAreRefusedWithTheirPath)
{
  TemporaryFolder folder("orva-grid-broken");
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // opens it. The XML breaks off in the middle of a tag.
  std::ofstream(folder / "broken.vtu") << "<VTKFile type=\"UnstructuredGrid\"><Unstructured";
  // A readable legacy header, but its dataset type is neither polydata nor an unstructured grid.
  std::ofstream(folder / "points.vtk") << "# vtk DataFile Version 3.0\nx\nASCII\nDATASET STRUCTURED_GRID\n";
  for (const char * name : { "broken.vtu", "points.vtk" })
  {
    const std::string path = (folder / name).string();
    try
    {
      orva::IOUtil::Load(path);
      // Not fatal, so the second file is still tried. An exception of a type not derived from
      // orva::Exception would leave the loop and fail the test.
      ADD_FAILURE() << name << " was read";
    }
    catch (const orva::Exception & error)
    {
      // The message must contain the full path as it was passed in, not just the file name.
      EXPECT_NE(std::string(error.GetDescription()).find(path), std::string::npos) << error.GetDescription();
    }
  }
  // Nothing to write: refused, and nothing is left behind.
  EXPECT_FALSE(orva::IOUtil::SaveBaseData(orva::UnstructuredGrid::New(), (folder / "empty.vtu").string()));
  EXPECT_FALSE(std::filesystem::exists(folder / "empty.vtu"));
}

} // namespace
