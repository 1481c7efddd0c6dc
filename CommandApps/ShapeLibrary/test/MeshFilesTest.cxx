/*
 * Checks how surfaces pass between VTK poly data, ITK meshes and files, and what callers see when
 * that fails. The first two tests convert in memory, one in each direction; the others save and
 * read through a node that shapetest::MakeNode sets up in a temporary folder. Round trips are
 * compared by geometry and triangle orientation, because a format may renumber the points. The
 * failure tests expect a false result, an output mesh left as it was, a message that names the
 * path, and no partial files.
 */
#include "ShapeTestMeshes.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"
#include "tolvCMSGNode.h"
#include "tolvMeshConversion.h"
#include "tolvMeshFiles.h"

#include <itkQuadrilateralCell.h>
#include <itkTriangleCell.h>
#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>

using namespace tarvic::testing;
using tolv::MeshType;

namespace
{

// Lists the point ids of the cells in container order, so a comparison of two lists also checks
// the order of the cells. Three ids are read from each cell whatever its size; the size check only
// records a failure and does not stop the loop.
std::vector<std::array<unsigned long, 3>> TrianglesOf(const MeshType * mesh)
{
  std::vector<std::array<unsigned long, 3>> triangles;
  for (auto it = mesh->GetCells()->Begin(); it != mesh->GetCells()->End(); ++it)
  {
    const auto * ids = it.Value()->PointIdsBegin();
    EXPECT_EQ(it.Value()->GetNumberOfPoints(), 3u);
    triangles.push_back({ ids[0], ids[1], ids[2] });
  }
  return triangles;
}

/** The triangle rotated so that its smallest id comes first (orientation kept). */
std::array<unsigned long, 3> Canonical(std::array<unsigned long, 3> t)
{
  // Each turn moves the first id to the end, which keeps the cyclic order and so the side the
  // triangle faces. At most two turns are needed: (4, 6, 2) becomes (6, 2, 4), then (2, 4, 6).
  while (t[0] > t[1] || t[0] > t[2])
  {
    t = { t[1], t[2], t[0] };
  }
  return t;
}

void WriteText(const std::filesystem::path & path, const std::string & text)
{
  std::ofstream(path, std::ios::binary) << text;
}

TEST(PolyDataToMesh, StripsComeFirstAndKeepTheirOrientation)
{
  // A flat strip of five points, then two triangles and a quadrilateral; a line and a vertex too.
  auto polyData =
    shapetest::MakePolyData({ { 0, 0, 0 }, { 0, 1, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 2, 0, 0 }, { 2, 1, 0 }, { 3, 0, 0 } },
                            { { 4, 6, 5 }, { 2, 4, 3 }, { 0, 2, 3, 1 } });
  auto strips = vtkSmartPointer<vtkCellArray>::New();
  const vtkIdType strip[5] = { 0, 1, 2, 3, 4 };
  // A strip of n points holds n - 2 triangles, here three: 0 1 2, 1 2 3 and 2 3 4. Every second
  // one runs the other way round, so its first two ids must be swapped to keep the orientation: 1
  // 2 3 becomes 2 1 3.
  strips->InsertNextCell(5, strip);
  const vtkIdType shortStrip[2] = { 0, 1 };
  // Two points make no triangle, so this strip must add nothing to the mesh.
  strips->InsertNextCell(2, shortStrip);
  polyData->SetStrips(strips);
  auto lines = vtkSmartPointer<vtkCellArray>::New();
  lines->InsertNextCell(2, shortStrip);
  polyData->SetLines(lines);

  MeshType::Pointer mesh = tolv::PolyDataToMesh(polyData);
  ASSERT_EQ(mesh->GetNumberOfPoints(), 7u);
  const auto triangles = TrianglesOf(mesh);
  // Three triangles from the long strip come first, then the two triangle polygons in their own
  // order. The quadrilateral, the short strip and the line leave no cell.
  const std::vector<std::array<unsigned long, 3>> expected = {
    { 0, 1, 2 }, { 2, 1, 3 }, { 2, 3, 4 }, { 4, 6, 5 }, { 2, 4, 3 }
  };
  EXPECT_EQ(triangles, expected);
  // Every triangle of the strip faces the same way as its first one.
  const auto & p = mesh->GetPoints()->CastToSTLContainer();
  for (std::size_t t = 0; t < 3; ++t)
  {
    // The strip lies in the plane z = 0, so only the z part of the cross product tells the facing.
    // For 0 1 2 it is (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    const auto n = itk::CrossProduct(p[triangles[t][1]] - p[triangles[t][0]], p[triangles[t][2]] - p[triangles[t][0]]);
    EXPECT_LT(n[2], 0.0) << "strip triangle " << t;
  }
}

TEST(MeshToPolyData, KeepsEveryCellAndPoint)
{
  auto mesh = MeshType::New();
  for (unsigned long i = 0; i < 5; ++i)
  {
    // One number fills all three coordinates, so point 3 lies at 3.123456789 on each axis.
    mesh->SetPoint(i, MeshType::PointType(static_cast<double>(i) + 0.123456789));
  }
  MeshType::CellAutoPointer triangle;
  triangle.TakeOwnership(new itk::TriangleCell<MeshType::CellType>);
  const MeshType::PointIdentifier t[3] = { 0, 1, 2 };
  triangle->SetPointIds(t);
  // The mesh takes the cell over from the auto pointer here, so the ids have to be set before this
  // call and the test deletes nothing.
  mesh->SetCell(0, triangle);
  MeshType::CellAutoPointer quad;
  quad.TakeOwnership(new itk::QuadrilateralCell<MeshType::CellType>);
  const MeshType::PointIdentifier q[4] = { 1, 2, 3, 4 };
  quad->SetPointIds(q);
  mesh->SetCell(1, quad);

  vtkSmartPointer<vtkPolyData> polyData;
  tolv::MeshToPolyData(mesh, polyData);
  ASSERT_EQ(polyData->GetNumberOfPoints(), 5);
  EXPECT_EQ(polyData->GetPoint(3)[0], static_cast<float>(3.0 + 0.123456789)); // the mesh's own precision
  ASSERT_EQ(polyData->GetNumberOfPolys(), 2);
  vtkIdType size = 0;
  const vtkIdType * ids = nullptr;
  polyData->GetCellPoints(1, size, ids);
  EXPECT_EQ(std::vector<vtkIdType>(ids, ids + size), (std::vector<vtkIdType>{ 1, 2, 3, 4 }));

  // The OBJ file leaves the quadrilateral out, but counts it on standard output.
  TemporaryFolder folder("objquad");
  testing::internal::CaptureStdout();
  ASSERT_TRUE(tolv::WriteMeshOBJ(mesh, (folder / "q.obj").string()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ITK Mesh Export: Points = 5\nITK Mesh Export: Cells = 2\n");
  const std::string text = ReadText(folder / "q.obj");
  // OBJ counts points from 1, so the ids 0 1 2 appear as 1 2 3. The quadrilateral 1 2 3 4 would
  // start with "f 2", which is what the next check looks for.
  EXPECT_NE(text.find("f 1 2 3 \n"), std::string::npos);
  EXPECT_EQ(text.find("f 2"), std::string::npos);
}

TEST(MeshFiles, OneTriangleObjTextIsExact)
{
  TemporaryFolder folder("obj");
  auto node = shapetest::MakeNode(shapetest::MakePolyData({ { 0, 0, 0 }, { 1.23456789, -2, 0.5 }, { 1e-7, 123456789, 2.5 } },
                                                          { { 0, 1, 2 } }),
                                  folder.Path());
  testing::internal::CaptureStdout();
  std::string error;
  ASSERT_TRUE(node->SaveMesh((folder / "one.obj").string(), tolv::MeshFileOBJ, &error)) << error;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ITK Mesh Export: Points = 3\nITK Mesh Export: Cells = 1\n");
  // Coordinates are written with six significant digits, so 1.23456789 becomes 1.23457 and
  // 123456789 becomes 1.23457e+08. The space after the last id of a face is part of the expected
  // text.
  EXPECT_EQ(ReadText(folder / "one.obj"), "v 0 0 0\n"
                                          "v 1.23457 -2 0.5\n"
                                          "v 1e-07 1.23457e+08 2.5\n"
                                          "\n"
                                          "g grp1\n"
                                          "usemtl mtlNONE\n"
                                          "f 1 2 3 \n");
}

TEST(MeshFiles, EveryTypeCodeRoundTrips)
{
  TemporaryFolder folder("roundtrip");
  auto source = MakeIcosphere(1, 2.0, { 0.1234567, 0, 0 });
  auto node = shapetest::MakeNode(source, folder.Path());
  const MeshType::Pointer original = node->GetMesh();
  const auto & originalPoints = original->GetPoints()->CastToSTLContainer();

  struct Case
  {
    const char * name;
    int typeCode;
    // Compared with the distance between two points. OBJ text keeps five decimals for values from
    // 1 to 10, an error of up to 5e-6 per coordinate and about 8.7e-6 over three, which stays
    // below 1e-5. Binary STL and VTK keep the floats exactly, hence 0.
    double tolerance; // largest coordinate error
    bool keepsPointOrder;
  };
  for (const Case & c : { Case{ "m.stl", tolv::MeshFileSTL, 0.0, false }, Case{ "m.obj", tolv::MeshFileOBJ, 1e-5, true },
                          Case{ "m.vtk", tolv::MeshFileLegacyVTK, 0.0, true } })
  {
    SCOPED_TRACE(c.name);
    const auto path = (folder / c.name).string();
    testing::internal::CaptureStdout();
    std::string error;
    ASSERT_TRUE(node->SaveMesh(path, c.typeCode, &error)) << error;
    testing::internal::GetCapturedStdout();
    MeshType::Pointer back;
    ASSERT_TRUE(tolv::CMSGNode::ReadMesh(path, c.typeCode, back, &error)) << error;
    ASSERT_EQ(back->GetNumberOfPoints(), original->GetNumberOfPoints());
    ASSERT_EQ(back->GetNumberOfCells(), original->GetNumberOfCells());

    // Match every point read back to the original point it stands for.
    std::vector<unsigned long> originalOf(back->GetNumberOfPoints());
    const auto & backPoints = back->GetPoints()->CastToSTLContainer();
    for (std::size_t i = 0; i < backPoints.size(); ++i)
    {
      std::size_t best = 0;
      // Nearest-point search over all pairs, which is cheap for the 42 points of this sphere. STL
      // needs it because its points are rebuilt from triangle corners and come back in another
      // order.
      for (std::size_t j = 1; j < originalPoints.size(); ++j)
      {
        if (backPoints[i].EuclideanDistanceTo(originalPoints[j]) < backPoints[i].EuclideanDistanceTo(originalPoints[best]))
        {
          best = j;
        }
      }
      EXPECT_LE(backPoints[i].EuclideanDistanceTo(originalPoints[best]), c.tolerance);
      originalOf[i] = best;
      if (c.keepsPointOrder)
      {
        EXPECT_EQ(best, i);
      }
    }
    // The same triangles with the same orientation.
    std::vector<std::array<unsigned long, 3>> expected;
    for (const auto & t : TrianglesOf(original))
    {
      expected.push_back(Canonical(t));
    }
    std::vector<std::array<unsigned long, 3>> got;
    for (const auto & t : TrianglesOf(back))
    {
      // The ids are translated to the original numbering first and turned afterwards, since the
      // smallest id may be another one after the translation.
      got.push_back(Canonical({ originalOf[t[0]], originalOf[t[1]], originalOf[t[2]] }));
    }
    // Sorting makes the order of the cells irrelevant, while a triangle that is missing or doubled
    // still shows up.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
  }
  // Legacy VTK in the 4.2 layout, binary; no temporary file is left beside the outputs.
  EXPECT_EQ(ReadText(folder / "m.vtk").rfind("# vtk DataFile Version 4.2\n", 0), 0u);
  EXPECT_NE(ReadText(folder / "m.vtk").find("\nBINARY\n"), std::string::npos);
  std::set<std::string> names;
  for (const auto & entry : std::filesystem::directory_iterator(folder.Path()))
  {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{ "mesh.vtk", "m.stl", "m.obj", "m.vtk" }));
}

TEST(MeshFiles, ReadFailuresReachTheCaller)
{
  TemporaryFolder folder("badread");
  WriteText(folder / "garbage.txt", "this is not a mesh\n");
  WriteText(folder / "empty.txt", "");
  // A legacy VTK file whose triangle names a point it does not hold.
  WriteText(folder / "badcell.vtk", "# vtk DataFile Version 4.2\nbad\nASCII\nDATASET POLYDATA\n"
                                    "POINTS 3 float\n0 0 0 1 0 0 0 1 0\nPOLYGONS 1 4\n3 0 1 7\n");
  struct Case
  {
    std::string file;
    int typeCode;
  };
  // Each bad content is read under all three codes, since each code leads to its own checks. The
  // broken cell is a VTK case only.
  const std::vector<Case> cases = {
    { "missing.stl", 0 }, { "missing.obj", 1 }, { "missing.vtk", 2 }, { "garbage.txt", 0 }, { "garbage.txt", 1 },
    { "garbage.txt", 2 }, { "empty.txt", 0 },   { "empty.txt", 1 },   { "empty.txt", 2 },   { "badcell.vtk", 2 },
  };
  for (const auto & c : cases)
  {
    const std::string path = (folder / c.file).string();
    SCOPED_TRACE(path + " as " + std::to_string(c.typeCode));
    MeshType::Pointer untouched = MeshType::New();
    // The handle starts out holding a known mesh, so a failed read that cleared or replaced it
    // would be noticed below.
    MeshType::Pointer output = untouched;
    std::string error;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(tolv::CMSGNode::ReadMesh(path, c.typeCode, output, &error));
    const std::string vtkOutput = testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, untouched);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;

    // The constructor reads the file too and cannot return a result, so the node keeps the
    // message, the same one as ReadMesh gives, and stays without a mesh.
    tolv::CMSGNode node(path, c.typeCode);
    EXPECT_FALSE(node.HasMesh());
    EXPECT_EQ(node.GetReadError(), error);
    EXPECT_EQ(node.GetNumberOfPoints(), 0u);
    // Nothing to work on, and nothing breaks.
    node.ComputeVertexNormals();
    node.BuildNeighborRings(2, true);
    node.InitializeDeformationMap();
    EXPECT_EQ(node.GetNormalMap()->Size(), 0u);
  }
}

TEST(MeshFiles, UnknownTypeCodePrintsErrorAndReadsNothing)
{
  TemporaryFolder folder("code3");
  auto node = shapetest::MakeNode(MakeIcosphere(0), folder.Path());
  MeshType::Pointer mesh = node->GetMesh();
  testing::internal::CaptureStdout();
  std::string error;
  // The file itself exists and the handle holds the node's mesh, so the unknown code 3 is the
  // cause of the refusal and the handle must still hold that mesh afterwards.
  EXPECT_FALSE(tolv::CMSGNode::ReadMesh((folder / "mesh.vtk").string(), 3, mesh, &error));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error\n");
  EXPECT_EQ(mesh, node->GetMesh());

  EXPECT_FALSE(node->SaveMesh((folder / "out.any").string(), 3, &error));
  EXPECT_NE(error.find("out.any"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder / "out.any"));
}

TEST(MeshFiles, WriteFailuresReachTheCallerAndKeepEarlierFiles)
{
  TemporaryFolder folder("badwrite");
  auto node = shapetest::MakeNode(MakeIcosphere(0), folder.Path());
  std::filesystem::create_directory(folder / "taken.stl"); // a folder where the file should go
  for (int typeCode : { 0, 1, 2 })
  {
    SCOPED_TRACE(typeCode);
    // One path lies in a folder that does not exist, the other is occupied by a folder. Both end
    // in .stl for every code, as the code and not the extension chooses the format.
    for (const auto & path : { folder / "no such folder" / "out.stl", folder / "taken.stl" })
    {
      std::string error;
      testing::internal::CaptureStdout();
      EXPECT_FALSE(node->SaveMesh(path.string(), typeCode, &error));
      testing::internal::GetCapturedStdout();
      EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.stl"));
  }
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto & entry : std::filesystem::directory_iterator(folder.Path()))
  {
    ++entries;
  }
  // Six failed saves, three codes with two paths each, must add nothing to the folder.
  EXPECT_EQ(entries, 2u); // mesh.vtk and the folder: no partial files
}

} // namespace
