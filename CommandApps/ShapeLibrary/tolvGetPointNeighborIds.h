#ifndef tolvGetPointNeighborIds_h
#define tolvGetPointNeighborIds_h

#include <vtkSmartPointer.h>
#include <vtkType.h>

class vtkIdList;
class vtkPolyData;

namespace tolv
{

/** The ids of all points that share a cell with `pointId`, each once, the point itself excluded,
 *  in order of first appearance (the point's cells in the order the polydata lists them, the points
 *  of each cell in cell order). Builds the polydata's cell links when it has none. */
vtkSmartPointer<vtkIdList> GetPointNeighborIds(vtkPolyData * polyData, vtkIdType pointId);

} // namespace tolv

#endif
