/*
 * Tallies how often, and in which direction, the polygons run through each edge, and sorts the
 * faulty edges into three kinds; edges match by point id, so coincident but unmerged points make a
 * seam look open.
 */
#include "standinEdgeDefects.h"

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <map>
#include <utility>

namespace standin
{

EdgeDefects CountEdgeDefects(vtkPolyData * surface)
{
  // per undirected edge (lower id first): how often polygons run through it upwards and downwards
  std::map<std::pair<vtkIdType, vtkIdType>, std::pair<int, int>> uses;
  auto polygons = vtk::TakeSmartPointer(surface->GetPolys()->NewIterator());
  for (polygons->GoToFirstCell(); !polygons->IsDoneWithTraversal(); polygons->GoToNextCell())
  {
    vtkIdType size;
    const vtkIdType * ids;
    polygons->GetCurrentCell(size, ids);
    for (vtkIdType k = 0; k < size; ++k)
    {
      const vtkIdType a = ids[k];
      // The remainder joins the last corner to the first and so closes the polygon.
      const vtkIdType b = ids[(k + 1) % size];
      auto & use = uses[{ std::min(a, b), std::max(a, b) }];
      ++(a < b ? use.first : use.second);
    }
  }
  EdgeDefects defects;
  for (const auto & [edge, use] : uses)
  {
    // One use each way (1, 1) is sound; (2, 0) or (0, 2) means two polygons wound against each
    // other.
    const int count = use.first + use.second;
    if (count == 1)
      ++defects.boundaryEdges;
    else if (count > 2)
      ++defects.nonManifoldEdges;
    else if (use.first != 1)
      ++defects.misorientedEdges;
  }
  return defects;
}

} // namespace standin
