/*
 * Holds one shared vtkUnstructuredGrid per time step and derives bounds, emptiness and scalar
 * range from it on request. The stored pointers are read directly, with no update of a producing
 * filter. GetGeometry keeps one geometry object per step and rewrites its bounds on each call, so
 * a pointer obtained earlier shows the new bounds too.
 */
#include "orvaUnstructuredGrid.h"

#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkUnstructuredGrid.h>

namespace orva
{

UnstructuredGrid::UnstructuredGrid()
{
  m_Grids.resize(1);
}

UnstructuredGrid::~UnstructuredGrid() = default;

vtkUnstructuredGrid * UnstructuredGrid::GetVtkUnstructuredGrid(unsigned int t) const
{
  return t < m_Grids.size() ? m_Grids[t].GetPointer() : nullptr;
}

void UnstructuredGrid::SetVtkUnstructuredGrid(vtkUnstructuredGrid * grid, unsigned int t)
{
  if (t >= m_Grids.size())
  {
    // Steps between the old end and t are created holding null, which IsEmptyTimeStep reports as
    // empty.
    m_Grids.resize(t + 1);
  }
  if (m_Grids[t].GetPointer() != grid)
  {
    m_Grids[t] = grid;
    this->Modified();
  }
}

BaseGeometry * UnstructuredGrid::GetGeometry(unsigned int t) const
{
  if (t >= m_Grids.size())
  {
    return nullptr;
  }
  // Does nothing when the sizes already agree, so geometries made by earlier calls are kept.
  m_Geometries.resize(m_Grids.size());
  if (!m_Geometries[t])
  {
    m_Geometries[t] = BaseGeometry::New();
  }
  BoundsArray bounds{ { 0, 0, 0, 0, 0, 0 } };
  // Covers a null grid as well as one without points, so the dereference below needs no test of
  // its own.
  if (!this->IsEmptyTimeStep(t))
  {
    m_Grids[t]->GetBounds(bounds.data());
  }
  m_Geometries[t]->SetBounds(bounds);
  return m_Geometries[t];
}

bool UnstructuredGrid::IsEmptyTimeStep(unsigned int t) const
{
  const vtkUnstructuredGrid * grid = this->GetVtkUnstructuredGrid(t);
  return grid == nullptr || const_cast<vtkUnstructuredGrid *>(grid)->GetNumberOfPoints() == 0;
}

bool UnstructuredGrid::GetScalarRange(double range[2], unsigned int t) const
{
  vtkUnstructuredGrid * grid = this->GetVtkUnstructuredGrid(t);
  if (grid == nullptr)
  {
    return false;
  }
  vtkDataArray * scalars = grid->GetPointData()->GetScalars();
  // Cell scalars are used only when there is no active point array at all. A point array that
  // exists but has no tuples ends in false below, without trying the cells.
  if (scalars == nullptr)
  {
    scalars = grid->GetCellData()->GetScalars();
  }
  if (scalars == nullptr || scalars->GetNumberOfTuples() == 0)
  {
    return false;
  }
  // For arrays with several components VTK gives the range of the first one. On the false paths
  // above, the caller's range is left untouched.
  scalars->GetRange(range);
  return true;
}

itk::LightObject::Pointer UnstructuredGrid::InternalClone() const
{
  Pointer copy = New();
  copy->m_Grids.resize(m_Grids.size());
  for (std::size_t t = 0; t < m_Grids.size(); ++t)
  {
    if (m_Grids[t])
    {
      // DeepCopy gives the clone its own points, cells and attribute arrays, so editing one grid
      // does not alter the other.
      copy->m_Grids[t] = vtkSmartPointer<vtkUnstructuredGrid>::New();
      copy->m_Grids[t]->DeepCopy(m_Grids[t]);
    }
  }
  copy->GetPropertyList()->ConcatenatePropertyList(this->GetPropertyList()->Clone());
  return copy.GetPointer();
}

void UnstructuredGrid::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  for (std::size_t t = 0; t < m_Grids.size(); ++t)
  {
    os << indent << "Time step " << t << ": ";
    if (m_Grids[t])
      os << m_Grids[t]->GetNumberOfPoints() << " points, " << m_Grids[t]->GetNumberOfCells() << " cells" << std::endl;
    else
      os << "no grid" << std::endl;
  }
}

} // namespace orva
