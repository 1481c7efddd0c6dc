/*
 * Gives the shared cutting mapper the grid to cut and the look of the cut, whose colours come from
 * ApplyGridAppearance.
 */
#include "orvaUnstructuredGridVtkMapper2D.h"

#include "orvaBaseRenderer.h"
#include "orvaGridAppearance.h"
#include "orvaUnstructuredGrid.h"

#include <vtkActor.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkUnstructuredGrid.h>

namespace orva
{

UnstructuredGridVtkMapper2D::UnstructuredGridVtkMapper2D(DataNode * node, BaseRenderer * renderer)
  : CutVtkMapper2D(node, renderer)
{
}

vtkDataSet * UnstructuredGridVtkMapper2D::GetDataSet() const
{
  const auto * grid = dynamic_cast<const UnstructuredGrid *>(this->GetData());
  return grid != nullptr ? grid->GetVtkUnstructuredGrid(0) : nullptr;
}

void UnstructuredGridVtkMapper2D::ApplyAppearance(vtkDataSet *)
{
  ApplyGridAppearance(*this, this->GetVtkMapper(), this->GetActor());
  const bool outline = this->GetDataNode()->IsOn("outline polygons", this->GetRenderer(), false);
  // Set on every call, not just when outlines are on, so that turning the property off brings the
  // filled polygons back.
  this->GetActor()->GetProperty()->SetRepresentation(outline ? VTK_WIREFRAME : VTK_SURFACE);
}

} // namespace orva
