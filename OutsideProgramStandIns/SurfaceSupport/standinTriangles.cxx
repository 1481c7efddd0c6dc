/*
 * Collects the three-point polygons of a surface as index triples, walking the cell array with an
 * iterator and passing over polygons of another size.
 */
#include "standinTriangles.h"

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

namespace standin
{

std::vector<Triangle> TrianglesOf(vtkPolyData * surface, bool * allTriangles)
{
  std::vector<Triangle> triangles;
  triangles.reserve(static_cast<std::size_t>(surface->GetNumberOfPolys()));
  bool all = true;
  // NewIterator returns a reference the caller owns; TakeSmartPointer adopts it without adding
  // another, so it is released on return.
  auto cells = vtk::TakeSmartPointer(surface->GetPolys()->NewIterator());
  for (cells->GoToFirstCell(); !cells->IsDoneWithTraversal(); cells->GoToNextCell())
  {
    vtkIdType size;
    const vtkIdType * ids;
    cells->GetCurrentCell(size, ids);
    if (size == 3)
      triangles.push_back({ ids[0], ids[1], ids[2] });
    else
      all = false;
  }
  if (allTriangles)
    *allTriangles = all;
  return triangles;
}

} // namespace standin
