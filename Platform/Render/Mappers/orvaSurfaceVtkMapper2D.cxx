/*
 * Gives the shared cutting mapper what is particular to surfaces: the poly data to cut and the
 * look of the resulting lines.
 */
#include "orvaSurfaceVtkMapper2D.h"

#include "orvaBaseRenderer.h"
#include "orvaSurface.h"
#include "orvaSurfaceAppearance.h"

#include <vtkActor.h>
#include <vtkCutter.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

namespace orva
{

SurfaceVtkMapper2D::SurfaceVtkMapper2D(DataNode * node, BaseRenderer * renderer)
  : CutVtkMapper2D(node, renderer)
{
  // Cutting flat cells gives lines, so there are no cut polygons to split into triangles.
  this->GetCutter()->GenerateTrianglesOff();
}

vtkDataSet * SurfaceVtkMapper2D::GetDataSet() const
{
  const auto * surface = dynamic_cast<const Surface *>(this->GetData());
  return surface != nullptr ? surface->GetVtkPolyData(0) : nullptr;
}

void SurfaceVtkMapper2D::ApplyAppearance(vtkDataSet * dataSet)
{
  float width = 2.0f;
  this->GetDataNode()->GetFloatProperty("line width", width, this->GetRenderer());
  this->GetActor()->GetProperty()->SetLineWidth(width);
  // The cast gives null for anything but poly data, which ApplySurfaceAppearance accepts.
  ApplySurfaceAppearance(*this, vtkPolyData::SafeDownCast(dataSet), this->GetVtkMapper(), this->GetActor());
}

} // namespace orva
