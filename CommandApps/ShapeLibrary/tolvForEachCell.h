#ifndef tolvForEachCell_h
#define tolvForEachCell_h

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>

namespace tolv
{

/** Calls `visit(size, ids)` for every cell of a cell array, in order; nothing for a null array. */
template <typename TVisit>
void ForEachCell(vtkCellArray * cells, TVisit && visit)
{
  if (!cells)
  {
    return;
  }
  auto it = vtk::TakeSmartPointer(cells->NewIterator());
  for (it->GoToFirstCell(); !it->IsDoneWithTraversal(); it->GoToNextCell())
  {
    vtkIdType size = 0;
    const vtkIdType * ids = nullptr;
    it->GetCurrentCell(size, ids);
    visit(size, ids);
  }
}

} // namespace tolv

#endif
