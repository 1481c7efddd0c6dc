/*
 * Turns a vtkPolyData into OBJ text in one pass over the stream: optional header, point data,
 * group lines, then the cells by type. OBJ numbers points from 1, so each id is raised by one as
 * it is written. Points go out in id order, which is what lets the cell lines refer to them by id
 * + 1. WriteOBJFile wraps the same pass in a file and reports stream failure at the end.
 */
#include "tarvicOBJFile.h"

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <fstream>
#include <locale>
#include <ostream>

namespace tarvic
{
namespace
{

/** How the corners of a cell name their point: its number (id + 1) once, or joined with the
 *  number of the normal and of the texture coordinate, which are the same. */
class Corners
{
public:
  // For id 4 this gives "5/5/5" with normals and texture coordinates, "5//5" with normals alone,
  // "5/5" with texture coordinates alone and "5" with neither.
  Corners(bool normals, bool textureCoordinates)
    : m_Separator(normals ? (textureCoordinates ? "/" : "//") : (textureCoordinates ? "/" : ""))
    , m_Repeats(normals && textureCoordinates ? 3 : (normals || textureCoordinates ? 2 : 1))
  {
  }

  void Write(std::ostream & out, vtkIdType id, const char * end) const
  {
    out << id + 1;
    for (int i = 1; i < m_Repeats; ++i)
    {
      out << m_Separator << id + 1;
    }
    out << end;
  }

private:
  const char * m_Separator;
  int m_Repeats;
};

// Uses the traversal position kept inside the cell array, so `function` must not start another
// traversal of the same array. The ids are to be used during the call only, as the next step may
// overwrite them.
template <typename Function>
void ForEachCell(vtkCellArray * cells, Function function)
{
  vtkIdType size = 0;
  const vtkIdType * ids = nullptr;
  for (cells->InitTraversal(); cells->GetNextCell(size, ids);)
  {
    function(size, ids);
  }
}

void WritePointData(std::ostream & out, vtkPolyData * surface)
{
  double p[3];
  for (vtkIdType i = 0; i < surface->GetNumberOfPoints(); ++i)
  {
    surface->GetPoint(i, p);
    out << "v " << p[0] << " " << p[1] << " " << p[2] << "\n";
  }
  if (vtkDataArray * normals = surface->GetPointData()->GetNormals())
  {
    for (vtkIdType i = 0; i < normals->GetNumberOfTuples(); ++i)
    {
      normals->GetTuple(i, p);
      out << "vn " << p[0] << " " << p[1] << " " << p[2] << "\n";
    }
  }
  if (vtkDataArray * coordinates = surface->GetPointData()->GetTCoords())
  {
    for (vtkIdType i = 0; i < coordinates->GetNumberOfTuples(); ++i)
    {
      // With a single component there is no second value to read, so v is written as 0.
      const double v = coordinates->GetNumberOfComponents() > 1 ? coordinates->GetComponent(i, 1) : 0.0;
      out << "vt " << coordinates->GetComponent(i, 0) << " " << v << "\n";
    }
  }
}

} // namespace

void WriteOBJ(std::ostream & out, vtkPolyData * surface, const OBJLayout & layout)
{
  // Under another locale numbers could get a decimal comma or digit grouping (1,234), which OBJ
  // readers would misread. The stream keeps this locale afterwards.
  out.imbue(std::locale::classic());
  if (layout.header)
  {
    out << "# wavefront obj file written by the visualization toolkit\n\nmtllib NONE\n\n";
  }
  WritePointData(out, surface);
  out << "\ng grp1\nusemtl mtlNONE\n";

  const bool textureCoordinates = surface->GetPointData()->GetTCoords() != nullptr;
  if (layout.pointAndLineCells)
  {
    ForEachCell(surface->GetVerts(), [&](vtkIdType size, const vtkIdType * ids) {
      out << "p ";
      for (vtkIdType k = 0; k < size; ++k)
      {
        out << ids[k] + 1 << " ";
      }
      out << "\n";
    });
    const Corners lineCorners(false, textureCoordinates);
    ForEachCell(surface->GetLines(), [&](vtkIdType size, const vtkIdType * ids) {
      out << "l ";
      for (vtkIdType k = 0; k < size; ++k)
      {
        lineCorners.Write(out, ids[k], " ");
      }
      out << "\n";
    });
  }

  const Corners corners(surface->GetPointData()->GetNormals() != nullptr, textureCoordinates);
  ForEachCell(surface->GetPolys(), [&](vtkIdType size, const vtkIdType * ids) {
    if (layout.trianglesOnly && size != 3)
    {
      return;
    }
    out << "f ";
    for (vtkIdType k = 0; k < size; ++k)
    {
      corners.Write(out, ids[k], " ");
    }
    out << "\n";
  });
  const bool swapEach = layout.strips == OBJLayout::StripTriangles::FirstTwoSwapped;
  ForEachCell(surface->GetStrips(), [&](vtkIdType size, const vtkIdType * ids) {
    // A strip of n points gives n - 2 triangles. The ids are signed, so strips of fewer than three
    // points simply give none.
    for (vtkIdType k = 0; k + 2 < size; ++k)
    {
      // Successive triangles of a strip alternate in winding. For ids 0 1 2 3, k = 1 takes 1 2 3
      // and swaps it to "f 3 2 4", which faces like the first, "f 1 2 3".
      const bool swap = swapEach || (k % 2) != 0;
      out << "f ";
      corners.Write(out, swap ? ids[k + 1] : ids[k], " ");
      corners.Write(out, swap ? ids[k] : ids[k + 1], " ");
      corners.Write(out, ids[k + 2], "\n");
    }
  });
}

bool WriteOBJFile(vtkPolyData * surface, const std::string & fileName, const OBJLayout & layout)
{
  std::ofstream out(fileName, std::ios::out | std::ios::trunc);
  if (!out)
  {
    return false;
  }
  WriteOBJ(out, surface, layout);
  // Closing flushes the buffer, so a full disk may show only now; the stream state has to be
  // tested after this, not before.
  out.close();
  return static_cast<bool>(out);
}

} // namespace tarvic
