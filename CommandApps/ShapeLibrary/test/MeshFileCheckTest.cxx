// Surface files that do not hold what they promise are refused before a VTK reader parses them;
// whole files of every layout the project writes or meets are read as they are.
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"
#include "tolvMeshFiles.h"

#include <vtkDoubleArray.h>
#include <vtkIntArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataWriter.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

using namespace tarvic::testing;
namespace fs = std::filesystem;

namespace
{

// Binary mode keeps line ends untranslated on any platform, so lengths and offsets in the string
// match those in the file.
std::string ReadBytes(const fs::path & path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path & path, const std::string & bytes)
{
  // The stream is a temporary that ends with this statement, so the file is flushed and closed
  // before a test reads it back.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/** A sphere with a scalar, an int and a normal array on its points, as the programs write them. */
vtkSmartPointer<vtkPolyData> LabelledSphere()
{
  auto sphere = MakeIcosphere(2, 5.0);
  auto values = vtkSmartPointer<vtkDoubleArray>::New();
  auto labels = vtkSmartPointer<vtkIntArray>::New();
  auto normals = vtkSmartPointer<vtkDoubleArray>::New();
  labels->SetName("Label");
  normals->SetNumberOfComponents(3);
  for (vtkIdType i = 0; i < sphere->GetNumberOfPoints(); ++i)
  {
    values->InsertNextValue(0.25 * static_cast<double>(i));
    labels->InsertNextValue(static_cast<int>(i % 7));
    // The sphere has radius 5 about the origin, so a point divided by 5 is its own unit normal:
    // (0, 0, 5) gives (0, 0, 1).
    const double * p = sphere->GetPoint(i);
    normals->InsertNextTuple3(p[0] / 5, p[1] / 5, p[2] / 5);
  }
  sphere->GetPointData()->SetScalars(values);
  sphere->GetPointData()->AddArray(labels);
  sphere->GetPointData()->SetNormals(normals);
  return sphere;
}

/** The files of one surface in every layout: binary and text STL, OBJ, legacy VTK 4.2 binary and
 *  text with point data, and VTK's own 5.1 layout. */
struct Layout
{
  const char * name;
  fs::path path;
  // Both STL layouts share one code and all four VTK layouts share another, so the reader has to
  // tell binary from text by the contents.
  int typeCode;
};

// Writes one labelled sphere in seven layouts into the caller's folder. The function returns a
// value, so its checks use EXPECT: ASSERT works in void functions only.
std::vector<Layout> WriteEveryLayout(const TemporaryFolder & folder)
{
  const auto sphere = LabelledSphere();
  std::string error;
  EXPECT_TRUE(tolv::WritePolyDataFile(sphere, (folder / "binary.stl").string(), tolv::MeshFileSTL, error)) << error;
  WriteMesh(sphere, folder / "sphere.obj");
  EXPECT_TRUE(tolv::WriteLegacyVTKFile(sphere, (folder / "binary42.vtk").string(), tolv::LegacyVTKEncoding::Binary, error))
    << error;
  EXPECT_TRUE(tolv::WriteLegacyVTKFile(sphere, (folder / "text42.vtk").string(), tolv::LegacyVTKEncoding::ASCII, error))
    << error;
  for (const bool binary : { true, false })
  {
    auto writer = vtkSmartPointer<vtkPolyDataWriter>::New();
    writer->SetInputData(sphere);
    writer->SetFileName((folder / (binary ? "binary51.vtk" : "text51.vtk")).c_str());
    binary ? writer->SetFileTypeToBinary() : writer->SetFileTypeToASCII();
    writer->Write();
  }
  // A text STL, as other programs write them.
  std::string text = "solid sphere\n";
  // STL has no shared points, so each triangle spells out its own three corners. A point used by
  // several triangles prints as the same digits each time, which lets a reader merge the copies
  // again.
  for (vtkIdType c = 0; c < sphere->GetNumberOfCells(); ++c)
  {
    // One fixed normal does for all facets, since the tests on this file count points and
    // triangles and compare no normals.
    text += " facet normal 0 0 1\n  outer loop\n";
    for (vtkIdType k = 0; k < 3; ++k)
    {
      const double * p = sphere->GetPoint(sphere->GetCell(c)->GetPointId(k));
      text += "   vertex " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + "\n";
    }
    text += "  endloop\n endfacet\n";
  }
  WriteBytes(folder / "text.stl", text + "endsolid sphere\n");
  return { { "binary STL", folder / "binary.stl", tolv::MeshFileSTL },
           { "text STL", folder / "text.stl", tolv::MeshFileSTL },
           { "OBJ", folder / "sphere.obj", tolv::MeshFileOBJ },
           { "binary legacy VTK 4.2", folder / "binary42.vtk", tolv::MeshFileLegacyVTK },
           { "text legacy VTK 4.2", folder / "text42.vtk", tolv::MeshFileLegacyVTK },
           { "binary legacy VTK 5.1", folder / "binary51.vtk", tolv::MeshFileLegacyVTK },
           { "text legacy VTK 5.1", folder / "text51.vtk", tolv::MeshFileLegacyVTK } };
}

TEST(MeshFileCheck, WholeFilesOfEveryLayoutAreRead)
{
  TemporaryFolder folder("mesh-check-whole");
  for (const Layout & layout : WriteEveryLayout(folder))
  {
    std::string error;
    const auto surface = tolv::ReadPolyDataFile(layout.path.string(), layout.typeCode, error);
    ASSERT_TRUE(surface) << layout.name << ": " << error;
    // An icosahedron split twice has 10 * 4^2 + 2 = 162 points and 20 * 4^2 = 320 triangles. For
    // STL, which stores 3 * 320 = 960 separate corners, 162 also shows that equal corners were
    // merged.
    EXPECT_EQ(surface->GetNumberOfPoints(), 162) << layout.name;
    EXPECT_EQ(surface->GetNumberOfPolys(), 320) << layout.name;
  }
}

TEST(MeshFileCheck, FilesCutShortAreRefusedWhereverTheCutFalls)
{
  TemporaryFolder folder("mesh-check-cut");
  for (const Layout & layout : WriteEveryLayout(folder))
  {
    if (layout.typeCode == tolv::MeshFileOBJ)
    {
      continue; // an OBJ file counts nothing: a cut between its lines leaves a shorter OBJ file
    }
    const std::string bytes = ReadBytes(layout.path);
    // Cuts inside the points, the triangles and (for VTK) the point data.
    for (const double fraction : { 0.2, 0.45, 0.7, 0.95 })
    {
      // The percentage keeps the four cuts of one layout apart, and the original file name at the
      // end keeps the layouts apart and the extension intact.
      const fs::path cut = folder / ("cut-" + std::to_string(int(fraction * 100)) + layout.path.filename().string());
      // A binary STL of 84 + 320 * 50 = 16084 bytes cut at 0.2 keeps 3216 bytes, while its header
      // still counts 320 triangles.
      WriteBytes(cut, bytes.substr(0, static_cast<std::size_t>(bytes.size() * fraction)));
      std::string error;
      EXPECT_FALSE(tolv::ReadPolyDataFile(cut.string(), layout.typeCode, error)) << layout.name << " cut at " << fraction;
      // The message must name the refused file and fit on one line.
      EXPECT_NE(error.find(cut.string()), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
  }
}

TEST(MeshFileCheck, ContentsThatAreNotWhatTheyClaimAreRefused)
{
  TemporaryFolder folder("mesh-check-content");
  const auto sphere = MakeIcosphere(1);
  WriteMesh(sphere, folder / "sphere.stl");
  std::string stl = ReadBytes(folder / "sphere.stl");
  // The fixed seed gives the same bytes on every run. Of the 300 bytes, 216 follow the 84-byte STL
  // header, which is no multiple of the 50 bytes a triangle takes, so no count in the header can
  // fit.
  std::mt19937 random(26);
  std::string noise(300, '\0');
  for (char & c : noise)
  {
    c = static_cast<char>(random() & 0xff);
  }
  const std::string triangle = "f 1 2 3\n";
  struct Case
  {
    const char * name;
    const char * file;
    std::string bytes;
    int typeCode;
    // A part of the message that must appear, so that a file refused for some other cause fails
    // the test as well.
    const char * reason;
  };
  // The miscounted STL has bytes 80 to 83 replaced: hex 51 is 81, lowest byte first, while the
  // sphere split once has 20 * 4 = 80 triangles. The explicit length 4 is needed because the
  // string would otherwise end at its first zero byte. In the VTK case the coordinates stand on
  // the sixth line and points count from 0, so the second point is point 1.
  const Case cases[] = {
    { "300 random bytes as STL", "noise.stl", noise, tolv::MeshFileSTL, "triangles its header counts" },
    { "binary STL with a triangle too many counted", "count.stl",
      stl.substr(0, 80) + std::string("\x51\0\0\0", 4) + stl.substr(84), tolv::MeshFileSTL,
      "81 triangles its header counts" },
    { "binary STL with bytes after its triangles", "long.stl", stl + "extra", tolv::MeshFileSTL,
      "triangles its header counts" },
    { "text STL without its endsolid", "open.stl", "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n",
      tolv::MeshFileSTL, "endsolid" },
    { "OBJ vertex of NaN", "nan.obj", "v 0 0 0\nv nan nan nan\nv 0 1 0\n" + triangle, tolv::MeshFileOBJ, "line 2" },
    { "OBJ vertex at infinity", "inf.obj", "v 0 0 0\nv 1 0 inf\nv 0 1 0\n" + triangle, tolv::MeshFileOBJ, "not a finite" },
    { "OBJ vertex of words", "words.obj", "v 0 0 0\nv x y z\nv 0 1 0\n" + triangle, tolv::MeshFileOBJ, "not a finite" },
    { "OBJ vertex of two coordinates", "two.obj", "v 0 0\nv 1 0 0\nv 0 1 0\n" + triangle, tolv::MeshFileOBJ,
      "2 coordinates" },
    { "OBJ face of words", "face.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 b 3\n", tolv::MeshFileOBJ, "by something other" },
    { "legacy VTK with a NaN point", "nan.vtk",
      "# vtk DataFile Version 4.2\nx\nASCII\nDATASET POLYDATA\nPOINTS 3 float\n0 0 0 nan 0 0 0 1 0\nPOLYGONS 1 4\n3 0 1 2\n",
      tolv::MeshFileLegacyVTK, "line 6: point 1 has a coordinate that is not a finite number" },
  };
  for (const Case & c : cases)
  {
    WriteBytes(folder / c.file, c.bytes);
    std::string error;
    EXPECT_FALSE(tolv::ReadPolyDataFile((folder / c.file).string(), c.typeCode, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

} // namespace
