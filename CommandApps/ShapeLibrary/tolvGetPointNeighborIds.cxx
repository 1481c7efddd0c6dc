/*
 * Collects the neighbours of a point by walking the points of each cell that uses it.
 */
#include "tolvGetPointNeighborIds.h"

#include <vtkIdList.h>
#include <vtkPolyData.h>

namespace tolv
{

vtkSmartPointer<vtkIdList> GetPointNeighborIds(vtkPolyData * polyData, vtkIdType pointId)
{
  auto neighbors = vtkSmartPointer<vtkIdList>::New();
  auto cells = vtkSmartPointer<vtkIdList>::New();
  polyData->GetPointCells(pointId, cells); // builds the cell links when there are none
  for (vtkIdType c = 0; c < cells->GetNumberOfIds(); ++c)
  {
    vtkIdType size = 0;
    const vtkIdType * points = nullptr;
    polyData->GetCellPoints(cells->GetId(c), size, points);
    for (vtkIdType k = 0; k < size; ++k)
    {
      if (points[k] != pointId)
      {
        // InsertUniqueId skips ids already listed: for point 5 in triangles (5, 7, 9) and (5, 9,
        // 2) the result is 7, 9, 2.
        neighbors->InsertUniqueId(points[k]);
      }
    }
  }
  return neighbors;
}

} // namespace tolv
