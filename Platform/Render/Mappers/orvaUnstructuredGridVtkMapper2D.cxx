#include "orvaUnstructuredGridVtkMapper2D.h"

#include "orvaBaseRenderer.h"
#include "orvaGridAppearance.h"
#include "orvaSurfaceVtkMapper2D.h"
#include "orvaUnstructuredGrid.h"

#include <vtkActor.h>
#include <vtkCutter.h>
#include <vtkPlane.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkUnstructuredGrid.h>

namespace orva
{

UnstructuredGridVtkMapper2D::UnstructuredGridVtkMapper2D(DataNode * node, BaseRenderer * renderer)
  : Mapper(node, renderer)
  , m_Plane(vtkSmartPointer<vtkPlane>::New())
  , m_Cutter(vtkSmartPointer<vtkCutter>::New())
  , m_Mapper(vtkSmartPointer<vtkPolyDataMapper>::New())
  , m_Actor(vtkSmartPointer<vtkActor>::New())
{
  m_Cutter->SetCutFunction(m_Plane);
  m_Mapper->SetInputConnection(m_Cutter->GetOutputPort());
  m_Actor->SetMapper(m_Mapper);
  m_Actor->GetProperty()->LightingOff();
  m_Actor->SetVisibility(false);
  renderer->GetOverlayRenderer()->AddViewProp(m_Actor);
}

UnstructuredGridVtkMapper2D::~UnstructuredGridVtkMapper2D()
{
  this->GetRenderer()->GetOverlayRenderer()->RemoveViewProp(m_Actor);
}

void UnstructuredGridVtkMapper2D::Update()
{
  const auto * data = dynamic_cast<const UnstructuredGrid *>(this->GetData());
  vtkUnstructuredGrid * grid = data != nullptr ? data->GetVtkUnstructuredGrid(0) : nullptr;
  const SliceNavigationController * controller = this->GetRenderer()->GetSliceNavigationController();
  const bool visible = grid != nullptr && this->IsVisible() && controller->HasSlices();
  if (static_cast<bool>(m_Actor->GetVisibility()) != visible)
  {
    m_Actor->SetVisibility(visible);
  }
  if (!visible)
  {
    return;
  }
  if (m_Cutter->GetInput() != grid)
  {
    m_Cutter->SetInputData(grid);
  }
  const Point3D centre = controller->GetCurrentPlaneCenter();
  const Vector3D & normal = controller->GetPlaneNormal();
  m_Plane->SetOrigin(centre[0], centre[1], centre[2]);
  m_Plane->SetNormal(normal[0], normal[1], normal[2]);
  PlaceOnLayer(m_Actor, this->GetRenderer(), this->GetLayer());
  ApplyGridAppearance(*this, m_Mapper, m_Actor);
  const bool outline = this->GetDataNode()->IsOn("outline polygons", this->GetRenderer(), false);
  m_Actor->GetProperty()->SetRepresentation(outline ? VTK_WIREFRAME : VTK_SURFACE);
}

vtkActor * UnstructuredGridVtkMapper2D::GetActor() const
{
  return m_Actor;
}

vtkPolyDataMapper * UnstructuredGridVtkMapper2D::GetVtkMapper() const
{
  return m_Mapper;
}

} // namespace orva
