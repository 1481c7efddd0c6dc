#include "orvaSurfaceVtkMapper2D.h"

#include "orvaBaseRenderer.h"
#include "orvaSurface.h"
#include "orvaSurfaceAppearance.h"

#include <vtkActor.h>
#include <vtkCutter.h>
#include <vtkPlane.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

namespace orva
{

void PlaceOnLayer(vtkActor * actor, const BaseRenderer * renderer, int layer)
{
  const SliceNavigationController * controller = renderer->GetSliceNavigationController();
  const Vector3D towardsCamera = controller->GetViewDirection() * (-1e-3 * controller->GetSliceDistance() * layer);
  actor->SetPosition(towardsCamera[0], towardsCamera[1], towardsCamera[2]);
}

SurfaceVtkMapper2D::SurfaceVtkMapper2D(DataNode * node, BaseRenderer * renderer)
  : Mapper(node, renderer)
  , m_Plane(vtkSmartPointer<vtkPlane>::New())
  , m_Cutter(vtkSmartPointer<vtkCutter>::New())
  , m_Mapper(vtkSmartPointer<vtkPolyDataMapper>::New())
  , m_Actor(vtkSmartPointer<vtkActor>::New())
{
  m_Cutter->SetCutFunction(m_Plane);
  m_Cutter->GenerateTrianglesOff();
  m_Mapper->SetInputConnection(m_Cutter->GetOutputPort());
  m_Actor->SetMapper(m_Mapper);
  m_Actor->GetProperty()->LightingOff();
  m_Actor->SetVisibility(false);
  renderer->GetOverlayRenderer()->AddViewProp(m_Actor);
}

SurfaceVtkMapper2D::~SurfaceVtkMapper2D()
{
  this->GetRenderer()->GetOverlayRenderer()->RemoveViewProp(m_Actor);
}

void SurfaceVtkMapper2D::Update()
{
  const auto * surface = dynamic_cast<const Surface *>(this->GetData());
  vtkPolyData * polyData = surface != nullptr ? surface->GetVtkPolyData(0) : nullptr;
  const SliceNavigationController * controller = this->GetRenderer()->GetSliceNavigationController();
  const bool visible = polyData != nullptr && this->IsVisible() && controller->HasSlices();
  if (static_cast<bool>(m_Actor->GetVisibility()) != visible)
  {
    m_Actor->SetVisibility(visible);
  }
  if (!visible)
  {
    return;
  }
  if (m_Cutter->GetInput() != polyData)
  {
    m_Cutter->SetInputData(polyData);
  }
  const Point3D centre = controller->GetCurrentPlaneCenter();
  const Vector3D & normal = controller->GetPlaneNormal();
  m_Plane->SetOrigin(centre[0], centre[1], centre[2]);
  m_Plane->SetNormal(normal[0], normal[1], normal[2]);
  float width = 2.0f;
  this->GetDataNode()->GetFloatProperty("line width", width, this->GetRenderer());
  m_Actor->GetProperty()->SetLineWidth(width);
  PlaceOnLayer(m_Actor, this->GetRenderer(), this->GetLayer());
  ApplySurfaceAppearance(*this, polyData, m_Mapper, m_Actor);
}

vtkActor * SurfaceVtkMapper2D::GetActor() const
{
  return m_Actor;
}

vtkPolyDataMapper * SurfaceVtkMapper2D::GetVtkMapper() const
{
  return m_Mapper;
}

} // namespace orva
