/*
 * Checks the OBJ exporter by the exact text it writes. Cells and Square build small surfaces, and
 * ExportCases pairs each builder with the whole file expected from it, put together from Header,
 * the vertex lines, Group and the cell lines. One parameterised test runs those pairs through
 * WritePolyData and compares the file byte for byte, so a changed space or digit fails. The
 * remaining tests look at the turning of strip triangles, the failure to open a file, the prefix
 * property, and how WriteModel picks a writer from the file name.
 */
#include "MeshScalerModelFiles.h"
#include "tarvicProgramRunner.h"
#include "vtkOBJExporter2.h"

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace tarvic::testing;

namespace
{

const std::string Header = "# wavefront obj file written by the visualization toolkit\n\nmtllib NONE\n\n";
// Starts with a line break, so a blank line stands between the last vertex line and the group, or
// a second one after Header when there are no vertices.
const std::string Group = "\ng grp1\nusemtl mtlNONE\n";

// Each inner list becomes one cell of point ids counted from 0, while the expected texts count
// from 1: { 0, 1, 3 } is written as "l 1 2 4 ". The ids are not checked against the points of a
// surface.
vtkSmartPointer<vtkCellArray> Cells(const std::vector<std::vector<vtkIdType>> & cells)
{
  auto array = vtkSmartPointer<vtkCellArray>::New();
  for (const auto & cell : cells)
  {
    array->InsertNextCell(static_cast<vtkIdType>(cell.size()), cell.data());
  }
  return array;
}

/** Four points of a unit square at z = 0.5, with optional normals and texture coordinates. */
vtkSmartPointer<vtkPolyData> Square(bool normals, bool tcoords)
{
  auto surface = vtkSmartPointer<vtkPolyData>::New();
  auto points = vtkSmartPointer<vtkPoints>::New();
  // The points run row by row, not around the square, so the strip { 0, 1, 2, 3 } covers it with
  // two triangles that share the edge between points 1 and 2.
  points->InsertNextPoint(0, 0, 0.5);
  points->InsertNextPoint(1, 0, 0.5);
  points->InsertNextPoint(0, 1, 0.5);
  points->InsertNextPoint(1, 1, 0.5);
  surface->SetPoints(points);
  if (normals)
  {
    auto array = vtkSmartPointer<vtkFloatArray>::New();
    array->SetNumberOfComponents(3);
    for (int i = 0; i < 4; ++i)
    {
      array->InsertNextTuple3(0, 0, 2); // written as given, not normalised
    }
    surface->GetPointData()->SetNormals(array);
  }
  if (tcoords)
  {
    auto array = vtkSmartPointer<vtkFloatArray>::New();
    array->SetNumberOfComponents(2);
    for (int i = 0; i < 4; ++i)
    {
      // Quarters are exact in a float, so the text stays short: i = 1 gives "vt 0.25 0.75".
      array->InsertNextTuple2(0.25 * i, 1 - 0.25 * i);
    }
    surface->GetPointData()->SetTCoords(array);
  }
  return surface;
}

// Repeats by hand the values set in Square, in the order v, vn, vt; a change to the points or
// arrays there has to be made here too.
std::string SquareVertexLines(bool normals, bool tcoords)
{
  std::string text = "v 0 0 0.5\nv 1 0 0.5\nv 0 1 0.5\nv 1 1 0.5\n";
  if (normals)
  {
    text += "vn 0 0 2\nvn 0 0 2\nvn 0 0 2\nvn 0 0 2\n";
  }
  if (tcoords)
  {
    text += "vt 0 1\nvt 0.25 0.75\nvt 0.5 0.5\nvt 0.75 0.25\n";
  }
  return text;
}

struct ExportCase
{
  std::string name;
  // A function rather than a finished surface, so the VTK objects are built inside the test that
  // uses them and not while the list of cases is gathered.
  std::function<vtkSmartPointer<vtkPolyData>()> make;
  std::string expected;
};

std::vector<ExportCase> ExportCases()
{
  std::vector<ExportCase> cases;
  cases.push_back({ "TrianglesOnlyQuadrilateralSkippedSixDigits",
                    [] {
                      auto surface = vtkSmartPointer<vtkPolyData>::New();
                      auto points = vtkSmartPointer<vtkPoints>::New();
                      // Comes before the first point, because vtkPoints replaces its array when
                      // the data type changes.
                      points->SetDataTypeToDouble();
                      points->InsertNextPoint(0, 0, 0);
                      points->InsertNextPoint(1.23456789, 0, 1e-7);
                      points->InsertNextPoint(0, -1, 0);
                      points->InsertNextPoint(1.5, 2.25, -3000000);
                      surface->SetPoints(points);
                      // The quadrilateral stands between two triangles, so the expected faces also
                      // show that skipping it does not lose or shift the cell after it.
                      surface->SetPolys(Cells({ { 0, 1, 2 }, { 0, 1, 3, 2 }, { 1, 3, 2 } }));
                      return surface;
                    },
                    Header + "v 0 0 0\nv 1.23457 0 1e-07\nv 0 -1 0\nv 1.5 2.25 -3e+06\n" + Group + "f 1 2 3 \nf 2 4 3 \n" });
  // With no points and no cells the export still succeeds and writes the header and the group
  // line.
  cases.push_back({ "EmptySurface",
                    [] {
                      auto surface = vtkSmartPointer<vtkPolyData>::New();
                      surface->SetPoints(vtkSmartPointer<vtkPoints>::New());
                      return surface;
                    },
                    Header + Group });
  for (const bool normals : { false, true })
  {
    for (const bool tcoords : { false, true })
    {
      // Each % stands for the point number. Point 4 becomes "4/4/4" with both arrays, "4//4" with
      // normals only, "4/4" with texture coordinates only and "4" with neither.
      const std::string corner = normals && tcoords ? "%/%/%" : normals ? "%//%" : tcoords ? "%/%" : "%";
      const auto c = [&](int n) {
        std::string text = corner;
        // The search restarts from the front after each replacement and ends because digits never
        // bring in a new %.
        for (auto at = text.find('%'); at != std::string::npos; at = text.find('%'))
        {
          text.replace(at, 1, std::to_string(n));
        }
        return text;
      };
      // Line cells take texture numbers but no normal numbers, so only tcoords changes this text.
      const std::string line = tcoords ? "l 1/1 2/2 4/4 \n" : "l 1 2 4 \n";
      std::string name = std::string("AllCellKinds") + (normals ? "Normals" : "") + (tcoords ? "TCoords" : "");
      // The flags are captured by value because the builder runs long after these loop variables
      // are gone.
      cases.push_back({ name,
                        [normals, tcoords] {
                          auto surface = Square(normals, tcoords);
                          surface->SetVerts(Cells({ { 0 }, { 1, 2 } }));
                          surface->SetLines(Cells({ { 0, 1, 3 } }));
                          surface->SetPolys(Cells({ { 0, 1, 2 } }));
                          // Gives triangles 0 1 2 and 1 2 3; the second is written as 3 2 4. Lines
                          // from strips end without the trailing space that the polygon line has,
                          // and the expected text keeps that difference.
                          surface->SetStrips(Cells({ { 0, 1, 2, 3 } }));
                          return surface;
                        },
                        Header + SquareVertexLines(normals, tcoords) + Group + "p 1 \np 2 3 \n" + line + "f " + c(1) + " " +
                          c(2) + " " + c(3) + " \n" +
                          // The strip's second triangle is turned to face like its first.
                          "f " + c(1) + " " + c(2) + " " + c(3) + "\n" + "f " + c(3) + " " + c(2) + " " + c(4) + "\n" });
    }
  }
  return cases;
}

// GoogleTest finds this overload by argument type and shows the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ExportCase & c, std::ostream * os)
{
  *os << c.name;
}

class OBJExporter2Text : public ::testing::TestWithParam<ExportCase>
{
};

TEST_P(OBJExporter2Text, IsExact)
{
  TemporaryFolder folder("objexporter");
  const auto path = folder / "surface.obj";
  auto exporter = vtkSmartPointer<vtkOBJExporter2>::New();
  ASSERT_TRUE(exporter->WritePolyData(GetParam().make(), path.string().c_str()));
  EXPECT_EQ(ReadText(path), GetParam().expected);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, OBJExporter2Text, ::testing::ValuesIn(ExportCases()),
                         [](const auto & testInfo) { return testInfo.param.name; });

TEST(OBJExporter2, StripTrianglesAllFaceLikeTheFirst)
{
  // A zig-zag strip in the plane z = 0: every face written must have a normal towards +z, as the
  // strip's first triangle (0, 1, 2) has.
  auto surface = vtkSmartPointer<vtkPolyData>::New();
  auto points = vtkSmartPointer<vtkPoints>::New();
  for (int i = 0; i < 7; ++i)
  {
    points->InsertNextPoint(0.5 * i, i % 2, 0);
  }
  surface->SetPoints(points);
  surface->SetStrips(Cells({ { 0, 1, 2, 3, 4, 5, 6 } }));
  TemporaryFolder folder("objexporter");
  ASSERT_TRUE(vtkSmartPointer<vtkOBJExporter2>::New()->WritePolyData(surface, (folder / "strip.obj").string().c_str()));
  std::istringstream text(ReadText(folder / "strip.obj"));
  std::string line;
  int faces = 0;
  while (std::getline(text, line))
  {
    // With start position 0, rfind can match only at the beginning of the line, so this is a
    // prefix test.
    if (line.rfind("f ", 0) != 0)
    {
      continue;
    }
    std::istringstream ids(line.substr(2));
    vtkIdType a = 0, b = 0, c = 0;
    // Plain numbers can be read because the surface has neither normals nor texture coordinates;
    // with "1/1" the reading would stop at the slash.
    ids >> a >> b >> c;
    double pa[3], pb[3], pc[3];
    points->GetPoint(a - 1, pa);
    points->GetPoint(b - 1, pb);
    points->GetPoint(c - 1, pc);
    // The z part of the cross product of two edges. For the first face it is 0.5 * 0 - 1 * 1 = -1,
    // so the other faces must be negative as well.
    const double z = (pb[0] - pa[0]) * (pc[1] - pa[1]) - (pb[1] - pa[1]) * (pc[0] - pa[0]);
    EXPECT_LT(z, 0.0) << line; // (0,0), (0.5,1), (1,0) turns clockwise: the first face's way
    ++faces;
  }
  // A strip of 7 points has 7 - 2 = 5 triangles. The count also keeps the test from passing when
  // no face line was found.
  EXPECT_EQ(faces, 5);
}

TEST(OBJExporter2, ReportsAFileThatCannotBeOpenedAndKeepsItsPrefix)
{
  TemporaryFolder folder("objexporter");
  auto exporter = vtkSmartPointer<vtkOBJExporter2>::New();
  // The folder "missing" is not created, so opening the file fails.
  EXPECT_FALSE(exporter->WritePolyData(Square(false, false), (folder / "missing" / "x.obj").string().c_str()));

  std::ostringstream unset;
  exporter->PrintSelf(unset, vtkIndent());
  EXPECT_NE(unset.str().find("FilePrefix: (null)\n"), std::string::npos);
  exporter->SetFilePrefix("scene");
  EXPECT_STREQ(exporter->GetFilePrefix(), "scene");
  std::ostringstream set;
  exporter->PrintSelf(set, vtkIndent());
  EXPECT_NE(set.str().find("FilePrefix: scene\n"), std::string::npos);
  EXPECT_STREQ(exporter->GetClassName(), "vtkOBJExporter2");
  EXPECT_TRUE(exporter->IsA("vtkExporter"));
}

TEST(WriteModel, PrintsThePathAndWritesByTheKindItNames)
{
  TemporaryFolder folder("writemodel");
  auto surface = Square(false, false);
  // Square sets points only; without this polygon there would be no face line to compare.
  surface->SetPolys(Cells({ { 0, 1, 2 } }));
  std::ostringstream out;
  std::string error;
  // ".obj" is tested before ".stl": the exporter writes this one.
  const std::string path = (folder / "a.stl.obj").string();
  ASSERT_TRUE(meshscaler::WriteModel(path, surface, out, error)) << error;
  EXPECT_EQ(out.str(), path + "\n");
  EXPECT_EQ(ReadText(path), Header + "v 0 0 0.5\nv 1 0 0.5\nv 0 1 0.5\nv 1 1 0.5\n" + Group + "f 1 2 3 \n");

  // An ending that is not supported must give an error text and leave no file behind.
  const std::string unknown = (folder / "average.ply").string();
  EXPECT_FALSE(meshscaler::WriteModel(unknown, surface, out, error));
  EXPECT_NE(error.find("none of the kinds"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(unknown));
}

} // namespace
