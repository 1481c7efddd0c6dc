/*
 * Draws the outlines where the current slice plane cuts the tubes of a graph. The constructor
 * wires a fixed pipeline from the tube surfaces through cutter and mapper to an actor in the
 * overlay renderer, hidden at first. Update then only feeds it with the graph, the plane and the
 * display properties.
 */
#include "orvaTubeGraphVtkMapper2D.h"

#include "orvaBaseRenderer.h"
#include "orvaSurfaceVtkMapper2D.h"
#include "orvaTubeGraph.h"
#include "orvaTubeGraphPolyData.h"
#include "orvaTubeGraphVtkMapper3D.h"

#include <vtkActor.h>
#include <vtkCutter.h>
#include <vtkPlane.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

namespace orva
{

TubeGraphVtkMapper2D::TubeGraphVtkMapper2D(DataNode * node, BaseRenderer * renderer)
  : Mapper(node, renderer)
  , m_PolyData(std::make_unique<TubeGraphPolyData>())
  , m_Plane(vtkSmartPointer<vtkPlane>::New())
  , m_Cutter(vtkSmartPointer<vtkCutter>::New())
  , m_Mapper(vtkSmartPointer<vtkPolyDataMapper>::New())
  , m_Actor(vtkSmartPointer<vtkActor>::New())
{
  m_Cutter->SetCutFunction(m_Plane);
  m_Cutter->GenerateTrianglesOff();
  m_Cutter->SetInputConnection(m_PolyData->GetTubesPort());
  m_Mapper->SetInputConnection(m_Cutter->GetOutputPort());
  // The cutter passes the cell data of a cut cell on to its output, so the outlines find the same
  // "Colors" array as the 3-D tubes.
  UseTubeColours(m_Mapper);
  m_Actor->SetMapper(m_Mapper);
  m_Actor->GetProperty()->LightingOff();
  m_Actor->SetVisibility(false);
  renderer->GetOverlayRenderer()->AddViewProp(m_Actor);
}

TubeGraphVtkMapper2D::~TubeGraphVtkMapper2D()
{
  this->GetRenderer()->GetOverlayRenderer()->RemoveViewProp(m_Actor);
}

void TubeGraphVtkMapper2D::Update()
{
  const auto * graph = dynamic_cast<const TubeGraph *>(this->GetData());
  const SliceNavigationController * controller = this->GetRenderer()->GetSliceNavigationController();
  const bool visible = graph != nullptr && this->IsVisible() && controller->HasSlices();
  if (static_cast<bool>(m_Actor->GetVisibility()) != visible)
  {
    m_Actor->SetVisibility(visible);
  }
  // Leaves before the tubes are updated and the plane is read, so neither happens for a hidden
  // graph or without slices.
  if (!visible)
  {
    return;
  }
  m_PolyData->Update(*graph);
  const Point3D centre = controller->GetCurrentPlaneCenter();
  const Vector3D & normal = controller->GetPlaneNormal();
  // The cutter counts a change of its cut function as its own, so moving the plane is enough to
  // have the outlines cut anew.
  m_Plane->SetOrigin(centre[0], centre[1], centre[2]);
  m_Plane->SetNormal(normal[0], normal[1], normal[2]);
  float width = 2.0f;
  this->GetDataNode()->GetFloatProperty("line width", width, this->GetRenderer());
  m_Actor->GetProperty()->SetLineWidth(width);
  m_Actor->GetProperty()->SetOpacity(this->GetOpacity(1.0));
  PlaceOnLayer(m_Actor, this->GetRenderer(), this->GetLayer());
}

vtkActor * TubeGraphVtkMapper2D::GetActor() const
{
  return m_Actor;
}

vtkPolyDataMapper * TubeGraphVtkMapper2D::GetVtkMapper() const
{
  return m_Mapper;
}

} // namespace orva
