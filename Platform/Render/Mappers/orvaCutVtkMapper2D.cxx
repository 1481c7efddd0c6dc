/*
 * Cuts a subclass's data set with the plane of the renderer's current slice and shows the result
 * as an unlit overlay actor. The constructor links plane, cutter, mapper and actor once; each
 * Update then moves the plane and swaps the input if needed, and VTK cuts again when it renders.
 * ApplyAppearance comes last and runs for a visible cut only.
 */
#include "orvaCutVtkMapper2D.h"

#include "orvaBaseRenderer.h"

#include <vtkActor.h>
#include <vtkCutter.h>
#include <vtkDataSet.h>
#include <vtkPlane.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

namespace orva
{

// With a slice distance of 2 and layer 5 the factor is -0.01, so a view direction of unit length
// gives a shift of 0.01 against it, towards the camera. SetPosition replaces the earlier shift, so
// repeated updates do not add up.
void PlaceOnLayer(vtkActor * actor, const BaseRenderer * renderer, int layer)
{
  const SliceNavigationController * controller = renderer->GetSliceNavigationController();
  const Vector3D towardsCamera = controller->GetViewDirection() * (-1e-3 * controller->GetSliceDistance() * layer);
  actor->SetPosition(towardsCamera[0], towardsCamera[1], towardsCamera[2]);
}

CutVtkMapper2D::CutVtkMapper2D(DataNode * node, BaseRenderer * renderer)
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

// The overlay renderer holds its own reference to the actor and would go on drawing it. The
// renderer must therefore outlive this mapper.
CutVtkMapper2D::~CutVtkMapper2D()
{
  this->GetRenderer()->GetOverlayRenderer()->RemoveViewProp(m_Actor);
}

void CutVtkMapper2D::Update()
{
  vtkDataSet * dataSet = this->GetDataSet();
  const SliceNavigationController * controller = this->GetRenderer()->GetSliceNavigationController();
  const bool visible = dataSet != nullptr && this->IsVisible() && controller->HasSlices();
  if (static_cast<bool>(m_Actor->GetVisibility()) != visible)
  {
    m_Actor->SetVisibility(visible);
  }
  // Leaving here keeps the plane from being asked of a controller without slices, and
  // ApplyAppearance from getting a null data set.
  if (!visible)
  {
    return;
  }
  // Changes inside the same data set need no new input: VTK sees them by the modified time.
  if (m_Cutter->GetInput() != dataSet)
  {
    m_Cutter->SetInputData(dataSet);
  }
  const Point3D centre = controller->GetCurrentPlaneCenter();
  const Vector3D & normal = controller->GetPlaneNormal();
  m_Plane->SetOrigin(centre[0], centre[1], centre[2]);
  m_Plane->SetNormal(normal[0], normal[1], normal[2]);
  PlaceOnLayer(m_Actor, this->GetRenderer(), this->GetLayer());
  this->ApplyAppearance(dataSet);
}

vtkActor * CutVtkMapper2D::GetActor() const
{
  return m_Actor;
}

vtkPolyDataMapper * CutVtkMapper2D::GetVtkMapper() const
{
  return m_Mapper;
}

vtkCutter * CutVtkMapper2D::GetCutter() const
{
  return m_Cutter;
}

} // namespace orva
