// The femur view's OBJ writer: its exact text for every kind of cell, with and without normals and
// texture coordinates, and that it is not VTK's writer of the same class name.
#include "daroOBJWriter.h"

#include "tarvicProgramRunner.h"

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkOBJWriter.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using tarvic::testing::ReadText;
using tarvic::testing::TemporaryFolder;

namespace
{

/** Four points with every kind of cell: two vertex cells, a line, a triangle, a quad, a strip. */
vtkSmartPointer<vtkPolyData> AllCells(bool normals, bool textureCoordinates)
{
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->InsertNextPoint(0, 0, 0);
  points->InsertNextPoint(1.5, 0, 0);
  points->InsertNextPoint(0, 2.25, 0);
  // These values need more than six significant digits, so they show the writer's rounding:
  // 0.1234567 becomes 0.123457 and 1234567 becomes 1.23457e+06 in Head.
  points->InsertNextPoint(0.1234567, 1234567.0, -1);
  auto polyData = vtkSmartPointer<vtkPolyData>::New();
  polyData->SetPoints(points);
  // Builds a cell array from lists of point ids. The ids start at 0 while the expected files count
  // from 1, so the cell { 1, 2 } appears as "p 2 3".
  const auto cells = [](std::initializer_list<std::initializer_list<vtkIdType>> lists) {
    auto array = vtkSmartPointer<vtkCellArray>::New();
    for (const auto & list : lists)
    {
      array->InsertNextCell(list);
    }
    return array;
  };
  polyData->SetVerts(cells({ { 0 }, { 1, 2 } }));
  polyData->SetLines(cells({ { 0, 1, 2 } }));
  polyData->SetPolys(cells({ { 0, 1, 2 }, { 0, 2, 3, 1 } }));
  // A strip of four points stands for 4 - 2 = 2 triangles, so the expected files hold two "f"
  // lines for it.
  polyData->SetStrips(cells({ { 0, 1, 2, 3 } }));
  if (normals)
  {
    auto array = vtkSmartPointer<vtkFloatArray>::New();
    array->SetNumberOfComponents(3);
    for (int i = 0; i < 4; ++i)
    {
      // The last normal points the other way, which makes the order of the "vn" lines visible and
      // gives the searches below a distinct line to start from.
      array->InsertNextTuple3(0, 0, i == 3 ? -1 : 1);
    }
    polyData->GetPointData()->SetNormals(array);
  }
  if (textureCoordinates)
  {
    auto array = vtkSmartPointer<vtkDoubleArray>::New();
    array->SetNumberOfComponents(2);
    for (int i = 0; i < 4; ++i)
    {
      // Gives (0, 1), (0.25, 0.75), (0.5, 0.5) and (0.75, 0.25). Each point has its own pair, and
      // quarters are exact in binary, so the text needs no rounding.
      array->InsertNextTuple2(0.25 * i, 1 - 0.25 * i);
    }
    polyData->GetPointData()->SetTCoords(array);
  }
  return polyData;
}

// Writes the polydata to the path, expects no error code, and returns the file's text for
// comparison. A reported error does not stop the test, so the file is read in either case.
std::string Write(vtkPolyData * polyData, const std::filesystem::path & path)
{
  auto writer = vtkSmartPointer<daro::vtkOBJWriter>::New();
  writer->SetInputData(polyData);
  writer->SetFileName(path.string().c_str());
  writer->Update();
  EXPECT_EQ(writer->GetErrorCode(), 0u);
  return ReadText(path);
}

// The part that is the same with and without point data. It stops before the blank line that
// precedes "g grp1", because the "vn" and "vt" lines come in between.
const std::string Head = "# wavefront obj file written by the visualization toolkit\n"
                         "\n"
                         "mtllib NONE\n"
                         "\n"
                         "v 0 0 0\n"
                         "v 1.5 0 0\n"
                         "v 0 2.25 0\n"
                         "v 0.123457 1.23457e+06 -1\n";

} // namespace

TEST(FemurOBJWriter, WritesPointsAndEveryKindOfCellInItsOwnText)
{
  TemporaryFolder folder("obj");
  // The comparison is exact, so spaces count: vertex, line and polygon rows end in a space, while
  // the two triangles from the strip do not.
  EXPECT_EQ(Write(AllCells(false, false), folder / "plain.obj"), Head + "\n"
                                                                        "g grp1\n"
                                                                        "usemtl mtlNONE\n"
                                                                        "p 1 \n"
                                                                        "p 2 3 \n"
                                                                        "l 1 2 3 \n"
                                                                        "f 1 2 3 \n"
                                                                        "f 1 3 4 2 \n"
                                                                        "f 2 1 3\n"
                                                                        "f 3 2 4\n");
  // Point data changes the rows by kind of cell. Vertex cells keep bare point numbers, lines use
  // point/texture, and polygons and strips use point/texture/normal. The numbers within a group
  // are equal because normals and texture coordinates are stored per point.
  EXPECT_EQ(Write(AllCells(true, true), folder / "both.obj"), Head + "vn 0 0 1\n"
                                                                     "vn 0 0 1\n"
                                                                     "vn 0 0 1\n"
                                                                     "vn 0 0 -1\n"
                                                                     "vt 0 1\n"
                                                                     "vt 0.25 0.75\n"
                                                                     "vt 0.5 0.5\n"
                                                                     "vt 0.75 0.25\n"
                                                                     "\n"
                                                                     "g grp1\n"
                                                                     "usemtl mtlNONE\n"
                                                                     "p 1 \n"
                                                                     "p 2 3 \n"
                                                                     "l 1/1 2/2 3/3 \n"
                                                                     "f 1/1/1 2/2/2 3/3/3 \n"
                                                                     "f 1/1/1 3/3/3 4/4/4 2/2/2 \n"
                                                                     "f 2/2/2 1/1/1 3/3/3\n"
                                                                     "f 3/3/3 2/2/2 4/4/4\n");
}

// Covers the two mixed cases. With normals alone the texture place stays empty, as in "1//1", and
// lines fall back to bare numbers; with texture coordinates alone, lines and polygons both use
// "1/1".
TEST(FemurOBJWriter, NumbersPolygonPointsByWhatThePointDataHolds)
{
  TemporaryFolder folder("obj");
  const std::string normalsOnly = Write(AllCells(true, false), folder / "normals.obj");
  // The searched text starts at the last normal, so it also proves that no "vt" line follows the
  // normals. The whole file is printed if the search fails.
  EXPECT_NE(normalsOnly.find("vn 0 0 -1\n\ng grp1\nusemtl mtlNONE\np 1 \np 2 3 \nl 1 2 3 \nf 1//1 2//2 3//3 \n"
                             "f 1//1 3//3 4//4 2//2 \nf 2//2 1//1 3//3\nf 3//3 2//2 4//4\n"),
            std::string::npos)
    << normalsOnly;
  const std::string textureOnly = Write(AllCells(false, true), folder / "texture.obj");
  EXPECT_NE(textureOnly.find("vt 0.75 0.25\n\ng grp1\nusemtl mtlNONE\np 1 \np 2 3 \nl 1/1 2/2 3/3 \nf 1/1 2/2 3/3 \n"
                             "f 1/1 3/3 4/4 2/2 \nf 2/2 1/1 3/3\nf 3/3 2/2 4/4\n"),
            std::string::npos)
    << textureOnly;
}

TEST(FemurOBJWriter, IsItsOwnClassAndNotVtksWriterOfTheSameName)
{
  auto ours = vtkSmartPointer<daro::vtkOBJWriter>::New();
  // The class name carries no namespace, so it cannot tell the two writers apart; the cast below
  // does that.
  EXPECT_STREQ(ours->GetClassName(), "vtkOBJWriter");
  EXPECT_EQ(ours->GetNumberOfInputPorts(), 1);
  EXPECT_EQ(ours->GetNumberOfOutputPorts(), 0);
  // Going through the common base vtkObject leaves the decision to the object's run-time type, and
  // null means that it is not VTK's writer.
  EXPECT_EQ(dynamic_cast<::vtkOBJWriter *>(static_cast<vtkObject *>(ours)), nullptr);

  // The same polydata through VTK's writer gives another file.
  TemporaryFolder folder("obj");
  auto polyData = AllCells(true, false);
  auto theirs = vtkSmartPointer<::vtkOBJWriter>::New();
  theirs->SetInputData(polyData);
  theirs->SetFileName((folder / "vtk.obj").string().c_str());
  theirs->Write();
  EXPECT_NE(ReadText(folder / "vtk.obj"), Write(polyData, folder / "ours.obj"));

  std::ostringstream printed;
  ours->Print(printed);
  EXPECT_NE(printed.str().find("FileName: (null)\n"), std::string::npos);
  ours->SetFileName("femur.obj");
  // Emptied so that the second search sees the new output alone.
  printed.str("");
  ours->Print(printed);
  EXPECT_NE(printed.str().find("FileName: femur.obj\n"), std::string::npos);
}

TEST(FemurOBJWriter, ReplacesAnEarlierFileAndLeavesNothingWhenItCannotWrite)
{
  TemporaryFolder folder("obj");
  const std::filesystem::path path = folder / "surface.obj";
  // The old file is longer than the new text, so an overwrite without truncation would leave x
  // characters at the end. The temporary stream closes at the end of this statement, before the
  // writer opens the same path.
  std::ofstream(path) << std::string(10000, 'x');
  auto polyData = AllCells(false, false);
  const std::string text = Write(polyData, path);
  EXPECT_EQ(text.rfind("# wavefront", 0), 0u);
  // The writer's own text for this polydata has no letter x, so one found here would come from the
  // old file.
  EXPECT_EQ(text.find('x'), std::string::npos);
  // A single entry in the folder shows that no helper file stays beside the result.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()), 1);

  auto writer = vtkSmartPointer<daro::vtkOBJWriter>::New();
  writer->SetInputData(polyData);
  // The parent folder does not exist, so the file cannot be opened. The writer must report an
  // error and must not create the folder.
  writer->SetFileName((folder / "missing folder" / "surface.obj").string().c_str());
  // This switch is shared by all VTK objects, so it silences the expected error message here and
  // has to be turned on again at the end for later tests.
  writer->SetGlobalWarningDisplay(0);
  writer->Update();
  EXPECT_NE(writer->GetErrorCode(), 0u);
  EXPECT_FALSE(std::filesystem::exists(folder / "missing folder"));
  writer->SetGlobalWarningDisplay(1);
}
