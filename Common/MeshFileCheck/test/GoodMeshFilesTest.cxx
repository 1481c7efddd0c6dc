// Whole files pass the check: every layout VTK's writers give surfaces and volume meshes, the
// project's own OBJ, OBJ's relative vertex numbers, and the real meshes of the shared data.
#include "tarvicGridFixture.h"
#include "tarvicMeshFileCheck.h"
#include "tarvicMeshFixture.h"
#include "tarvicOBJFile.h"
#include "tarvicProgramRunner.h"

#include <vtkBitArray.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkFieldData.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkIntArray.h>
#include <vtkLookupTable.h>
#include <vtkOBJReader.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataWriter.h>
#include <vtkSTLReader.h>
#include <vtkSTLWriter.h>
#include <vtkStringArray.h>
#include <vtkTypeUInt64Array.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridWriter.h>
#include <vtkXMLPolyDataWriter.h>
#include <vtkXMLUnstructuredGridWriter.h>

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

using namespace tarvic::testing;
namespace fs = std::filesystem;

namespace
{

/** Point, cell and field data of every kind the writers store: reals with cached ranges (which
 *  the writers store as information) and a lookup table, colours, texture coordinates, tensors,
 *  ids, bits, integers, unsigned 64-bit values beyond the signed range, strings with blanks, named
 *  components. */
template <typename TData>
void AddArrays(TData * data)
{
  auto real = vtkSmartPointer<vtkDoubleArray>::New();
  real->SetName("Distance");
  real->SetNumberOfComponents(2);
  // The second component stays unnamed, so the array mixes a named and an unnamed component.
  real->SetComponentName(0, "first part");
  auto scalars = vtkSmartPointer<vtkFloatArray>::New();
  scalars->SetName("Scalars");
  auto table = vtkSmartPointer<vtkLookupTable>::New();
  table->SetNumberOfTableValues(4);
  table->Build();
  scalars->SetLookupTable(table);
  auto colours = vtkSmartPointer<vtkUnsignedCharArray>::New();
  colours->SetName("Colours");
  colours->SetNumberOfComponents(3);
  auto texture = vtkSmartPointer<vtkFloatArray>::New();
  texture->SetName("Texture");
  texture->SetNumberOfComponents(2);
  auto tensors = vtkSmartPointer<vtkDoubleArray>::New();
  tensors->SetName("Tensors");
  tensors->SetNumberOfComponents(9);
  auto ids = vtkSmartPointer<vtkIdTypeArray>::New();
  ids->SetName("Ids");
  auto bits = vtkSmartPointer<vtkBitArray>::New();
  bits->SetName("Bits");
  auto hashes = vtkSmartPointer<vtkTypeUInt64Array>::New();
  hashes->SetName("Hashes");
  // Every array gets one tuple for each point, the count that point data must have to pass.
  for (vtkIdType i = 0; i < data->GetNumberOfPoints(); ++i)
  {
    real->InsertNextTuple2(0.5 * static_cast<double>(i), -1.0);
    scalars->InsertNextValue(static_cast<float>(i) / 4);
    // The remainder keeps the value within an unsigned char: point 255 gets 255 and point 256 gets
    // 0.
    colours->InsertNextTuple3(static_cast<double>(i % 256), 2, 3);
    texture->InsertNextTuple2(0.1, 0.2);
    const double tensor[9] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    tensors->InsertNextTuple(tensor);
    ids->InsertNextValue(i);
    bits->InsertNextValue(static_cast<int>(i % 2));
    // Counting down from the maximum keeps the values above the signed 64-bit range: point 0 gets
    // 18446744073709551615, point 1 gets 18446744073709551614.
    hashes->InsertNextValue(std::numeric_limits<vtkTypeUInt64>::max() - static_cast<vtkTypeUInt64>(i));
  }
  real->GetRange(0); // cached: written as the L2_NORM_RANGE information
  double range[2];
  // Component -1 asks for the range of the tuples' lengths instead of that of a single component.
  real->GetRange(range, -1);
  data->GetPointData()->AddArray(real);
  // Arrays set as scalars, texture coordinates, tensors or global ids are active attributes, which
  // the legacy writers store in sections of their own; those merely added go into the general
  // field section. Using both ways covers both kinds of section.
  data->GetPointData()->SetScalars(scalars);
  data->GetPointData()->AddArray(colours);
  data->GetPointData()->SetTCoords(texture);
  data->GetPointData()->SetTensors(tensors);
  data->GetPointData()->SetGlobalIds(ids);
  data->GetPointData()->AddArray(bits);
  data->GetPointData()->AddArray(hashes);
  auto labels = vtkSmartPointer<vtkIntArray>::New();
  labels->SetName("Label");
  auto names = vtkSmartPointer<vtkStringArray>::New();
  names->SetName("Names");
  for (vtkIdType c = 0; c < data->GetNumberOfCells(); ++c)
  {
    // Cells 0 to 4 get -2, -1, 0, 1 and 2, so negative integers are written as well.
    labels->InsertNextValue(static_cast<int>(c % 5) - 2);
    names->InsertNextValue(c % 2 ? "even" : "an odd one");
  }
  data->GetCellData()->AddArray(labels);
  data->GetCellData()->AddArray(names);
  auto title = vtkSmartPointer<vtkStringArray>::New();
  title->SetName("Title");
  title->InsertNextValue("a fixture");
  title->InsertNextValue(std::string(300, 'x')); // longer than a binary string's one-byte length
  // Field data is tied to neither points nor cells, so two values are whole whatever the mesh's
  // size.
  data->GetFieldData()->AddArray(title);
}

/** `surface` with a vertex, a line and a triangle strip beside its triangles. */
void AddOtherCells(vtkPolyData * surface)
{
  // The three cells take the first one, three and four of the same ids, so the surface needs at
  // least four points. The strip of four ids stands for two triangles.
  const vtkIdType ids[] = { 0, 1, 2, 3 };
  auto verts = vtkSmartPointer<vtkCellArray>::New();
  verts->InsertNextCell(1, ids);
  auto lines = vtkSmartPointer<vtkCellArray>::New();
  lines->InsertNextCell(3, ids);
  auto strips = vtkSmartPointer<vtkCellArray>::New();
  strips->InsertNextCell(4, ids);
  surface->SetVerts(verts);
  surface->SetLines(lines);
  surface->SetStrips(strips);
}

/** Writes `data` with a VTK XML writer in each of its modes: text, inline base64, appended raw and
 *  base64, each uncompressed and compressed by each of its compressors (zlib, LZ4, LZMA), with 32-
 *  and 64-bit headers. */
template <typename TWriter, typename TData>
std::vector<fs::path> WriteEveryXmlMode(TData * data, const fs::path & folder, const std::string & extension)
{
  // Text and inline base64 give 8 files each (four compressors, two header widths) and appended
  // data gives 16, being written both raw and encoded: 32 in all.
  std::vector<fs::path> files;
  for (const int mode : { vtkXMLWriter::Ascii, vtkXMLWriter::Binary, vtkXMLWriter::Appended })
  {
    for (const bool encoded : { true, false })
    {
      for (const int compressor :
           { vtkXMLWriterBase::NONE, vtkXMLWriterBase::ZLIB, vtkXMLWriterBase::LZ4, vtkXMLWriterBase::LZMA })
      {
        for (const bool wide : { true, false })
        {
          if (mode != vtkXMLWriter::Appended && !encoded)
          {
            // The encoding setting concerns appended data alone; without this skip the other modes
            // would write the same layout twice.
            continue;
          }
          // The name carries every choice of the loops, so no file overwrites another.
          const fs::path path = folder / ("mode" + std::to_string(mode) + (encoded ? "-base64" : "-raw") + "-compressor" +
                                          std::to_string(compressor) + (wide ? "-64" : "-32") + extension);
          auto writer = vtkSmartPointer<TWriter>::New();
          writer->SetInputData(data);
          writer->SetFileName(path.string().c_str());
          writer->SetDataMode(mode);
          writer->SetEncodeAppendedData(encoded);
          writer->SetCompressorType(compressor);
          wide ? writer->SetHeaderTypeToUInt64() : writer->SetHeaderTypeToUInt32();
          // An ASSERT would not compile here, since it returns without a value and this function
          // returns the list.
          EXPECT_EQ(writer->Write(), 1) << path;
          files.push_back(path);
        }
      }
    }
  }
  return files;
}

/** Writes `data` with a legacy VTK writer in text and binary, in the 4.2 and 5.1 layouts. */
template <typename TWriter, typename TData>
std::vector<fs::path> WriteEveryLegacyLayout(TData * data, const fs::path & folder)
{
  // Two versions in two encodings make four files. The layouts differ in their cells: 4.2 puts a
  // count before each cell's ids, while 5.1 keeps offsets and connectivity as separate arrays.
  std::vector<fs::path> files;
  for (const int version : { 42, 51 })
  {
    for (const bool binary : { true, false })
    {
      const fs::path path = folder / ("legacy" + std::to_string(version) + (binary ? "-binary" : "-text") + ".vtk");
      auto writer = vtkSmartPointer<TWriter>::New();
      writer->SetInputData(data);
      writer->SetFileName(path.string().c_str());
      writer->SetFileVersion(version);
      binary ? writer->SetFileTypeToBinary() : writer->SetFileTypeToASCII();
      EXPECT_EQ(writer->Write(), 1) << path;
      files.push_back(path);
    }
  }
  return files;
}

TEST(GoodMeshFiles, SurfacesInEveryLayoutOfVtksWritersPass)
{
  TemporaryFolder folder("good-surfaces");
  vtkSmartPointer<vtkPolyData> sphere = MakeIcosphere(2, 5.0);
  // The extra cells must come before AddArrays, which sizes the cell arrays by the number of cells
  // at that moment; in the other order the cell data would be three values short.
  AddOtherCells(sphere);
  AddArrays(sphere.Get());
  std::vector<fs::path> files = WriteEveryXmlMode<vtkXMLPolyDataWriter>(sphere.Get(), folder.Path(), ".vtp");
  for (const fs::path & path : WriteEveryLegacyLayout<vtkPolyDataWriter>(sphere.Get(), folder.Path()))
  {
    files.push_back(path);
  }
  for (const bool binary : { true, false })
  {
    const fs::path path = folder / (binary ? "binary.stl" : "text.stl");
    auto writer = vtkSmartPointer<vtkSTLWriter>::New();
    writer->SetInputData(sphere);
    writer->SetFileName(path.string().c_str());
    binary ? writer->SetFileTypeToBinary() : writer->SetFileTypeToASCII();
    EXPECT_EQ(writer->Write(), 1);
    files.push_back(path);
  }
  // OBJ is written twice, through the fixture's WriteMesh and by the project's own writer, so that
  // both styles are checked.
  WriteMesh(sphere, folder / "vtk.obj");
  files.push_back(folder / "vtk.obj");
  EXPECT_TRUE(tarvic::WriteOBJFile(sphere, (folder / "project.obj").string(), tarvic::OBJLayout()));
  files.push_back(folder / "project.obj");
  for (const fs::path & path : files)
  {
    // An empty string is the check's word for a whole file; otherwise the reason appears in the
    // failure message.
    EXPECT_EQ(tarvic::CheckSurfaceFile(path.string()), "") << path;
  }
}

TEST(GoodMeshFiles, VolumeMeshesInEveryLayoutOfVtksWritersPass)
{
  TemporaryFolder folder("good-grids");
  vtkSmartPointer<vtkUnstructuredGrid> ball = TetrahedralBall();
  // A polyhedron and cells of other kinds beside the tetrahedra.
  const vtkIdType faces[] = { 4, 3, 0, 1, 2, 3, 0, 1, 3, 3, 0, 2, 3, 3, 1, 2, 3 };
  const vtkIdType corners[] = { 0, 1, 2, 3 };
  // The face stream begins with the number of faces, which this call takes as its own argument, so
  // the pointer skips it. What follows is four triangles, each as its count and its ids: 3, 0, 1,
  // 2 is the first.
  ball->InsertNextCell(VTK_POLYHEDRON, 4, corners, 4, faces + 1);
  ball->InsertNextCell(VTK_TRIANGLE, 3, corners);
  ball->InsertNextCell(VTK_POLY_LINE, 4, corners);
  // Any cell data the ball came with would be three tuples short after the insertions, so it is
  // dropped before AddArrays sizes new arrays for all the cells.
  ball->GetCellData()->Initialize();
  AddArrays(ball.Get());
  std::vector<fs::path> files = WriteEveryXmlMode<vtkXMLUnstructuredGridWriter>(ball.Get(), folder.Path(), ".vtu");
  for (const fs::path & path : WriteEveryLegacyLayout<vtkUnstructuredGridWriter>(ball.Get(), folder.Path()))
  {
    files.push_back(path);
  }
  for (const fs::path & path : files)
  {
    EXPECT_EQ(tarvic::CheckVolumeMeshFile(path.string()), "") << path;
  }
}

TEST(GoodMeshFiles, ObjVertexNumbersBackFromTheLastPassAndReadAsVtkReadsThem)
{
  TemporaryFolder folder("good-obj");
  // Relative numbers (-1 the vertex defined last) of vertices, texture coordinates and normals, a
  // face whose line goes on in the next, lines and points.
  std::ofstream(folder / "relative.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\n"
                                            "f -3/-3/-1 -2/-2/-1 -1/-1/-1\nf 1/1/1 2/2/1 \\\n 3/3/1\nl 1 2 3\np -1\n";
  // Three vertices precede the first face, so -3, -2 and -1 mean the first, second and third. The
  // one normal is -1 for every corner.
  EXPECT_EQ(tarvic::CheckSurfaceFile((folder / "relative.obj").string()), "");
  auto reader = vtkSmartPointer<vtkOBJReader>::New();
  reader->SetFileName((folder / "relative.obj").string().c_str());
  reader->Update();
  vtkPolyData * read = reader->GetOutput();
  // The second polygon is there only if the backslash joins its two lines. The test stops here on
  // a wrong count, since the lines below need a first cell.
  ASSERT_EQ(read->GetNumberOfPolys(), 2);
  vtkIdType count = 0;
  const vtkIdType * ids = nullptr;
  read->GetPolys()->InitTraversal();
  read->GetPolys()->GetNextCell(count, ids);
  // VTK counts points from zero, so the face written as -3, -2, -1 must come back as 0, 1, 2.
  EXPECT_EQ(std::vector<vtkIdType>(ids, ids + count), (std::vector<vtkIdType>{ 0, 1, 2 }));
}

// Each text goes both to the check and to VTK's reader, so that the check accepts no more and no
// less than the reader for these cases.
TEST(GoodMeshFiles, TextStlLinesUpTo254BytesAndBlankRunsPastThemReadAsVtkReadsThem)
{
  TemporaryFolder folder("good-stl");
  const std::string facet = "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
                            "endfacet\nendsolid\n";
  // "solid " takes 6 bytes, so 247 and 248 letters make lines of 253 and 254 bytes before the
  // newline. The other two lines are far longer, 607 bytes in the first, but owe their length to
  // blanks.
  const std::vector<std::pair<std::string, std::string>> files = {
    { "name-253.stl", "solid " + std::string(247, 'a') + "\n" + facet },
    { "name-254.stl", "solid " + std::string(248, 'a') + "\n" + facet },
    { "blanks-after.stl", "solid a" + std::string(600, ' ') + "\n" + facet },
    { "blanks-before.stl", "solid a\n" + std::string(300, ' ') + facet },
  };
  for (const auto & [name, text] : files)
  {
    std::ofstream(folder / name) << text;
    EXPECT_EQ(tarvic::CheckSurfaceFile((folder / name).string()), "") << name;
    auto reader = vtkSmartPointer<vtkSTLReader>::New();
    reader->SetFileName((folder / name).string().c_str());
    reader->Update();
    // The one facet must survive in VTK's output: a long first line that swallowed or split what
    // follows would change the count.
    EXPECT_EQ(reader->GetOutput()->GetNumberOfPolys(), 1) << name;
  }
}

TEST(GoodMeshFiles, TheRealMeshesOfTheSharedDataPass)
{
  const fs::path data = SharedDataDir() / "statismo";
  if (!fs::is_directory(data))
  {
    // The skip also leaves the test, so the iterator below never meets a folder that isn't there.
    GTEST_SKIP() << "no shared data at " << data;
  }
  std::size_t checked = 0;
  for (const auto & entry : fs::recursive_directory_iterator(data))
  {
    if (entry.path().extension() == ".vtk")
    {
      EXPECT_EQ(tarvic::CheckSurfaceFile(entry.path().string()), "") << entry.path();
      ++checked;
    }
  }
  // Without a least count, a folder that holds no .vtk files would pass with nothing checked.
  EXPECT_GE(checked, 20u);
}

} // namespace
