/*
 * Draws a tube graph in a 3-D view, as tube surfaces or as lines, whichever the node's property
 * asks for. The constructor gives the mapper no input; Update first fills the poly data, then
 * connects one of its two outputs and keeps the choice in m_Shape, so that the mapper is rewired
 * only when the choice changes.
 */
#include "orvaTubeGraphVtkMapper3D.h"

#include "orvaBaseRenderer.h"
#include "orvaTubeGraph.h"
#include "orvaTubeGraphPolyData.h"

#include <vtkActor.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

namespace orva
{

const char * const TubeGraphVtkMapper3D::DrawTubesKey = "Tube Graph.Draw Tubes";

void UseTubeColours(vtkPolyDataMapper * mapper)
{
  mapper->ScalarVisibilityOn();
  // This mode lets SelectColorArray pick a cell array by name; the direct mode below then takes
  // its values as colours, with no lookup table.
  mapper->SetScalarModeToUseCellFieldData();
  mapper->SelectColorArray("Colors");
  mapper->SetColorModeToDirectScalars();
}

TubeGraphVtkMapper3D::TubeGraphVtkMapper3D(DataNode * node, BaseRenderer * renderer)
  : Mapper(node, renderer)
  , m_PolyData(std::make_unique<TubeGraphPolyData>())
  , m_Mapper(vtkSmartPointer<vtkPolyDataMapper>::New())
  , m_Actor(vtkSmartPointer<vtkActor>::New())
{
  UseTubeColours(m_Mapper);
  m_Actor->SetMapper(m_Mapper);
  m_Actor->SetVisibility(false);
  renderer->GetVtkRenderer()->AddViewProp(m_Actor);
}

TubeGraphVtkMapper3D::~TubeGraphVtkMapper3D()
{
  this->GetRenderer()->GetVtkRenderer()->RemoveViewProp(m_Actor);
}

void TubeGraphVtkMapper3D::Update()
{
  const auto * graph = dynamic_cast<const TubeGraph *>(this->GetData());
  const bool visible = graph != nullptr && this->IsVisible();
  if (static_cast<bool>(m_Actor->GetVisibility()) != visible)
  {
    m_Actor->SetVisibility(visible);
  }
  if (!visible)
  {
    return;
  }
  m_PolyData->Update(*graph);
  bool drawTubes = true;
  this->GetDataNode()->GetBoolProperty(DrawTubesKey, drawTubes, this->GetRenderer());
  const Shape shape = drawTubes ? Shape::Tubes : Shape::Lines;
  if (shape != m_Shape)
  {
    if (drawTubes)
    {
      m_Mapper->SetInputConnection(m_PolyData->GetTubesPort());
    }
    else
    {
      // Binds the object that GetLines returns now. While the shape stays Lines this is not run
      // again, so later updates reach the mapper only through that same object.
      m_Mapper->SetInputData(m_PolyData->GetLines());
    }
    m_Shape = shape;
  }
  float width = 2.0f;
  this->GetDataNode()->GetFloatProperty("line width", width, this->GetRenderer());
  m_Actor->GetProperty()->SetLineWidth(width);
  m_Actor->GetProperty()->SetOpacity(this->GetOpacity(1.0));
}

vtkActor * TubeGraphVtkMapper3D::GetActor() const
{
  return m_Actor;
}

vtkPolyDataMapper * TubeGraphVtkMapper3D::GetVtkMapper() const
{
  return m_Mapper;
}

} // namespace orva
