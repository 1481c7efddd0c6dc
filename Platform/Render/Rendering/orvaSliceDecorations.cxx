/*
 * Keeps one set of coloured lines and one corner annotation in step with the slices of a renderer
 * and its linked renderers. The constructor puts both props into the renderer's scenes. Update
 * then rebuilds the lines from scratch, through AddCrosshair in 2-D or AddFrames in 3-D, and sets
 * the texts that differ. Both builders read the planes from the slice navigation controllers and
 * hand each line to AddLine, which writes into the arrays Update has just created. Nothing here
 * watches the slices, so Update has to run after they change.
 */
#include "orvaSliceDecorations.h"

#include "orvaBaseRenderer.h"

#include <itkCrossHelper.h>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCornerAnnotation.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>
#include <vtkUnsignedCharArray.h>

#include <cmath>
#include <vector>

namespace orva
{
namespace
{

// Appends one polyline and its colour. The mapper reads one colour per cell, so each cell needs
// exactly one tuple, in the same order. The poly data must already have the arrays that Update
// sets.
void AddLine(vtkPolyData * lines, const std::vector<Point3D> & points, const Color & colour)
{
  vtkPoints * vtkPoints = lines->GetPoints();
  std::vector<vtkIdType> ids;
  for (const Point3D & point : points)
  {
    ids.push_back(vtkPoints->InsertNextPoint(point[0], point[1], point[2]));
  }
  lines->GetLines()->InsertNextCell(static_cast<vtkIdType>(ids.size()), ids.data());
  auto * colours = vtkUnsignedCharArray::SafeDownCast(lines->GetCellData()->GetScalars());
  // Rounds to the nearest byte: 0.5 gives 128, and 1.0 gives 255.5, cut to 255. Components are
  // expected within 0 to 1.
  const unsigned char rgb[3] = { static_cast<unsigned char>(colour[0] * 255.0f + 0.5f),
                                 static_cast<unsigned char>(colour[1] * 255.0f + 0.5f),
                                 static_cast<unsigned char>(colour[2] * 255.0f + 0.5f) };
  colours->InsertNextTypedTuple(rgb);
}

/** Sets a corner's text when it differs (so that an unchanged text does not mark it modified). */
void SetCornerText(vtkCornerAnnotation * annotation, int corner, const std::string & text)
{
  // A corner without text may come back as null, which counts as empty.
  const char * shown = annotation->GetText(corner);
  if ((shown == nullptr ? std::string() : std::string(shown)) != text)
  {
    annotation->SetText(corner, text.c_str());
  }
}

} // namespace

SliceDecorations::SliceDecorations(BaseRenderer * renderer)
  : m_Renderer(renderer)
  , m_Lines(vtkSmartPointer<vtkPolyData>::New())
  , m_Actor(vtkSmartPointer<vtkActor>::New())
  , m_Annotation(vtkSmartPointer<vtkCornerAnnotation>::New())
  , m_2D(renderer->Is2D())
{
  auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  mapper->SetInputData(m_Lines);
  mapper->SetScalarModeToUseCellData();
  // The bytes are the colours themselves, not values for a lookup table.
  mapper->SetColorModeToDirectScalars();
  m_Actor->SetMapper(mapper);
  m_Actor->GetProperty()->LightingOff();
  m_Actor->GetProperty()->SetLineWidth(1.5f);
  m_Actor->PickableOff();
  m_Annotation->SetMaximumFontSize(14);
  m_Annotation->SetLinearFontScaleFactor(2);
  m_Annotation->SetNonlinearFontScaleFactor(1);
  m_Annotation->GetTextProperty()->SetColor(1.0, 1.0, 1.0);
  m_Annotation->PickableOff();
  // Lines: over the slices in 2-D, among the data in 3-D; texts always on top.
  (m_2D ? renderer->GetOverlayRenderer() : renderer->GetVtkRenderer())->AddViewProp(m_Actor);
  renderer->GetOverlayRenderer()->AddViewProp(m_Annotation);
}

// Uses the renderer once more, so the renderer must outlive its decorations.
SliceDecorations::~SliceDecorations()
{
  (m_2D ? m_Renderer->GetOverlayRenderer() : m_Renderer->GetVtkRenderer())->RemoveViewProp(m_Actor);
  m_Renderer->GetOverlayRenderer()->RemoveViewProp(m_Annotation);
}

void SliceDecorations::Update()
{
  // Drops the points, cells and colours of the previous call, hence the new arrays below.
  m_Lines->Initialize();
  m_Lines->SetPoints(vtkSmartPointer<vtkPoints>::New());
  m_Lines->SetLines(vtkSmartPointer<vtkCellArray>::New());
  auto colours = vtkSmartPointer<vtkUnsignedCharArray>::New();
  colours->SetNumberOfComponents(3);
  colours->SetName("colors");
  m_Lines->GetCellData()->SetScalars(colours);
  if (m_2D)
  {
    this->AddCrosshair();
  }
  else
  {
    this->AddFrames();
  }
  m_Lines->Modified();
  SetCornerText(m_Annotation, vtkCornerAnnotation::UpperLeft, this->GetNameText());
  SetCornerText(m_Annotation, vtkCornerAnnotation::LowerLeft, this->GetSliceText());
}

std::string SliceDecorations::GetNameText() const
{
  return m_Renderer->GetName();
}

std::string SliceDecorations::GetSliceText() const
{
  const SliceNavigationController * controller = m_Renderer->GetSliceNavigationController();
  if (!m_2D || !controller->HasSlices())
  {
    return std::string();
  }
  // Positions count from 0: position 0 of 40 steps reads "Slice 1 / 40".
  return "Slice " + std::to_string(controller->GetSlice()->GetPos() + 1) + " / " +
         std::to_string(controller->GetSlice()->GetSteps());
}

void SliceDecorations::AddCrosshair()
{
  const SliceNavigationController * own = m_Renderer->GetSliceNavigationController();
  if (!own->HasSlices())
  {
    return;
  }
  const Point3D centre = own->GetCurrentPlaneCenter();
  const Vector3D & normal = own->GetPlaneNormal();
  // Half the slice's diagonal with a margin, so that the line spans the whole slice: half sizes 30
  // and 40 give 1.5 * 50 + 1 = 76.
  const double halfLength = 1.5 * std::hypot(own->GetHalfWidth(), own->GetHalfHeight()) + 1.0;
  for (const BaseRenderer * linked : m_Renderer->GetLinkedRenderers())
  {
    const SliceNavigationController * other = linked->GetSliceNavigationController();
    if (!linked->Is2D() || !other->HasSlices())
    {
      continue;
    }
    const Vector3D & otherNormal = other->GetPlaneNormal();
    Vector3D direction = itk::CrossProduct(normal, otherNormal);
    const double length = direction.GetNorm();
    if (length < 1e-6)
    {
      continue; // parallel slices do not cross
    }
    direction /= length;
    // The point of the crossing line nearest to this slice's centre.
    const Vector3D towardsLine = itk::CrossProduct(direction, normal);
    // The divisor equals `length` above, so the parallel check also rules out a division by zero.
    // With normals (0,0,1) and (1,0,0) and centres (0,0,5) and (20,3,0), direction is (0,1,0),
    // towardsLine (1,0,0), along 20 and middle (20,0,5).
    const double along = ((other->GetCurrentPlaneCenter() - centre) * otherNormal) / (towardsLine * otherNormal);
    const Point3D middle = centre + towardsLine * along;
    AddLine(m_Lines, { middle - direction * halfLength, middle + direction * halfLength }, linked->GetDecorationColor());
  }
}

void SliceDecorations::AddFrames()
{
  for (const BaseRenderer * linked : m_Renderer->GetLinkedRenderers())
  {
    const SliceNavigationController * slice = linked->GetSliceNavigationController();
    if (!linked->Is2D() || !slice->HasSlices())
    {
      continue;
    }
    const Point3D centre = slice->GetCurrentPlaneCenter();
    const Vector3D right = slice->GetViewRight() * slice->GetHalfWidth();
    const Vector3D up = slice->GetViewUp() * slice->GetHalfHeight();
    // The first corner comes again at the end, since a polyline does not close itself.
    AddLine(m_Lines,
            { centre - right - up, centre + right - up, centre + right + up, centre - right + up, centre - right - up },
            linked->GetDecorationColor());
  }
}

vtkPolyData * SliceDecorations::GetLines() const
{
  return m_Lines;
}

vtkActor * SliceDecorations::GetLinesActor() const
{
  return m_Actor;
}

} // namespace orva
