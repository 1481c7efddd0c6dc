/*
 * Passes the surface's poly data straight to a VTK mapper and actor that live as long as this
 * object. Each Update settles the input first, then the visibility, and applies colours and
 * material only when the surface is shown, so property changes on a hidden one take effect when it
 * reappears.
 */
#include "orvaSurfaceVtkMapper3D.h"

#include "orvaBaseRenderer.h"
#include "orvaSurface.h"
#include "orvaSurfaceAppearance.h"
#include "orvaSurfaceMaterial.h"

#include <vtkActor.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>

namespace orva
{

SurfaceVtkMapper3D::SurfaceVtkMapper3D(DataNode * node, BaseRenderer * renderer)
  : Mapper(node, renderer)
  , m_Mapper(vtkSmartPointer<vtkPolyDataMapper>::New())
  , m_Actor(vtkSmartPointer<vtkActor>::New())
{
  m_Actor->SetMapper(m_Mapper);
  m_Actor->SetVisibility(false);
  renderer->GetVtkRenderer()->AddViewProp(m_Actor);
}

SurfaceVtkMapper3D::~SurfaceVtkMapper3D()
{
  this->GetRenderer()->GetVtkRenderer()->RemoveViewProp(m_Actor);
}

void SurfaceVtkMapper3D::Update()
{
  const auto * surface = dynamic_cast<const Surface *>(this->GetData());
  vtkPolyData * polyData = surface != nullptr ? surface->GetVtkPolyData(0) : nullptr;
  // Only a different object is set anew; changes inside the same poly data reach the mapper
  // through its modification time. A null clears the old input.
  if (m_Mapper->GetInput() != polyData)
  {
    m_Mapper->SetInputData(polyData);
  }
  const bool visible = polyData != nullptr && this->IsVisible();
  if (static_cast<bool>(m_Actor->GetVisibility()) != visible)
  {
    m_Actor->SetVisibility(visible);
  }
  if (visible)
  {
    ApplySurfaceAppearance(*this, polyData, m_Mapper, m_Actor);
    ApplySurfaceMaterial(*this, m_Actor);
  }
}

vtkActor * SurfaceVtkMapper3D::GetActor() const
{
  return m_Actor;
}

vtkPolyDataMapper * SurfaceVtkMapper3D::GetVtkMapper() const
{
  return m_Mapper;
}

} // namespace orva
