/*
 * Rebuilds a VTK copy of the points on each Update that finds them visible, and draws it with a
 * single actor. In 2-D the points are first filtered by distance to the current plane and moved
 * onto it, so the copy depends on the slice as well as on the data.
 */
#include "orvaPointSetVtkMapper.h"

#include "orvaBaseRenderer.h"
#include "orvaPointSet.h"
#include "orvaSurfaceVtkMapper2D.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

#include <cmath>

namespace orva
{
namespace
{

// Constructor and destructor both go through this, so the actor is removed from the same renderer
// it was added to.
vtkRenderer * TargetOf(BaseRenderer * renderer)
{
  return renderer->Is2D() ? renderer->GetOverlayRenderer() : renderer->GetVtkRenderer();
}

} // namespace

PointSetVtkMapper::PointSetVtkMapper(DataNode * node, BaseRenderer * renderer)
  : Mapper(node, renderer)
  , m_Points(vtkSmartPointer<vtkPolyData>::New())
  , m_Actor(vtkSmartPointer<vtkActor>::New())
{
  auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  mapper->SetInputData(m_Points);
  m_Actor->SetMapper(mapper);
  m_Actor->GetProperty()->RenderPointsAsSpheresOn();
  m_Actor->SetVisibility(false);
  TargetOf(renderer)->AddViewProp(m_Actor);
}

PointSetVtkMapper::~PointSetVtkMapper()
{
  TargetOf(this->GetRenderer())->RemoveViewProp(m_Actor);
}

void PointSetVtkMapper::Update()
{
  const auto * pointSet = dynamic_cast<const PointSet *>(this->GetData());
  BaseRenderer * renderer = this->GetRenderer();
  const SliceNavigationController * controller = renderer->GetSliceNavigationController();
  // The distance and normal used below need a current plane, so a 2-D renderer without slices
  // draws nothing.
  const bool visible = pointSet != nullptr && this->IsVisible() && (!renderer->Is2D() || controller->HasSlices());
  if (static_cast<bool>(m_Actor->GetVisibility()) != visible)
  {
    m_Actor->SetVisibility(visible);
  }
  if (!visible)
  {
    return;
  }
  auto points = vtkSmartPointer<vtkPoints>::New();
  auto vertices = vtkSmartPointer<vtkCellArray>::New();
  for (auto it = pointSet->Begin(0); it != pointSet->End(0); ++it)
  {
    Point3D point = it->second;
    if (renderer->Is2D())
    {
      const double distance = controller->GetDistanceToCurrentPlane(point);
      // With a slice distance of 2, a point at 0.9 is kept and moved back 0.9 along the normal,
      // while one at 1.2 is skipped. Exactly 1 is kept, so a point midway between two such slices
      // shows on both.
      if (std::abs(distance) > controller->GetSliceDistance() / 2.0)
      {
        continue;
      }
      point = point - controller->GetPlaneNormal() * distance;
    }
    const vtkIdType id = points->InsertNextPoint(point[0], point[1], point[2]);
    // The VTK mapper draws cells, not bare points, so each point needs a vertex cell of its own.
    vertices->InsertNextCell(1, &id);
  }
  m_Points->SetPoints(points);
  m_Points->SetVerts(vertices);

  double rgb[3] = { 1.0, 0.9, 0.1 };
  this->GetColor(rgb);
  float size = 8.0f;
  this->GetDataNode()->GetFloatProperty("pointsize", size, renderer);
  m_Actor->GetProperty()->SetColor(rgb);
  m_Actor->GetProperty()->SetPointSize(size);
  m_Actor->GetProperty()->SetOpacity(this->GetOpacity(1.0));
  if (renderer->Is2D())
  {
    PlaceOnLayer(m_Actor, renderer, this->GetLayer());
  }
}

vtkActor * PointSetVtkMapper::GetActor() const
{
  return m_Actor;
}

vtkPolyData * PointSetVtkMapper::GetPoints() const
{
  return m_Points;
}

} // namespace orva
