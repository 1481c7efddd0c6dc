// The layout choices of the OBJ text; the exact files of each writer are pinned by their own tests
// (MeshScaler's vtkOBJExporter2, the shape library's mesh files, the femur view's writer).
#include "tarvicOBJFile.h"

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <sstream>

namespace
{

/** Five points with a vertex cell, a line, a quad and a strip of three triangles. */
vtkNew<vtkPolyData> EveryKindOfCell()
{
  vtkNew<vtkPolyData> surface;
  vtkNew<vtkPoints> points;
  for (int i = 0; i < 5; ++i)
  {
    points->InsertNextPoint(i, 0.5 * i, 0.25);
  }
  surface->SetPoints(points);
  const vtkIdType vertex[] = { 0 };
  const vtkIdType line[] = { 0, 1 };
  const vtkIdType quad[] = { 0, 1, 2, 3 };
  const vtkIdType strip[] = { 0, 1, 2, 3, 4 };
  vtkNew<vtkCellArray> verts, lines, polys, strips;
  verts->InsertNextCell(1, vertex);
  lines->InsertNextCell(2, line);
  polys->InsertNextCell(4, quad);
  strips->InsertNextCell(5, strip);
  surface->SetVerts(verts);
  surface->SetLines(lines);
  surface->SetPolys(polys);
  surface->SetStrips(strips);
  return surface;
}

std::string Text(vtkPolyData * surface, const tarvic::OBJLayout & layout)
{
  std::ostringstream out;
  tarvic::WriteOBJ(out, surface, layout);
  return out.str();
}

TEST(OBJFile, TheLayoutChoosesHeaderCellKindsAndStripOrientation)
{
  const auto surface = EveryKindOfCell();
  const std::string points = "v 0 0 0.25\nv 1 0.5 0.25\nv 2 1 0.25\nv 3 1.5 0.25\nv 4 2 0.25\n";
  const std::string group = "\ng grp1\nusemtl mtlNONE\n";

  tarvic::OBJLayout full;
  full.trianglesOnly = false;
  EXPECT_EQ(Text(surface, full), "# wavefront obj file written by the visualization toolkit\n\nmtllib NONE\n\n" + points +
                                   group + "p 1 \nl 1 2 \nf 1 2 3 4 \nf 1 2 3\nf 3 2 4\nf 3 4 5\n");

  tarvic::OBJLayout bare;
  bare.header = false;
  bare.pointAndLineCells = false;
  bare.strips = tarvic::OBJLayout::StripTriangles::FirstTwoSwapped;
  EXPECT_EQ(Text(surface, bare), points + group + "f 2 1 3\nf 3 2 4\nf 4 3 5\n");
}

TEST(OBJFile, OneComponentTextureCoordinatesGetASecondOfZero)
{
  // One value per point: nothing to read past the first (the femur writer used to read the next
  // point's value there, and past the array's end at the last point).
  const auto surface = EveryKindOfCell();
  vtkNew<vtkFloatArray> coordinates;
  for (float u : { 0.5f, 0.25f, 0.75f, 1.0f, 0.0f })
  {
    coordinates->InsertNextValue(u);
  }
  surface->GetPointData()->SetTCoords(coordinates);
  tarvic::OBJLayout layout;
  layout.header = false;
  const std::string text = Text(surface, layout);
  EXPECT_NE(text.find("vt 0.5 0\nvt 0.25 0\nvt 0.75 0\nvt 1 0\nvt 0 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nl 1/1 2/2 \n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nf 1/1 2/2 3/3\n"), std::string::npos) << text;
}

} // namespace
