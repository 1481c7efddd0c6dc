/*
 * Sets an actor's plain colour and opacity first and then, only with scalars switched on, the
 * lookup table and value range of its VTK mapper.
 */
#include "orvaSurfaceAppearance.h"

#include "orvaLookupTableProperty.h"
#include "orvaMapper.h"

#include <vtkActor.h>
#include <vtkDataArray.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

namespace orva
{

void ApplySurfaceAppearance(const Mapper & mapper, vtkPolyData * scalarsSource, vtkPolyDataMapper * vtkMapper,
                            vtkActor * actor)
{
  const DataNode * node = mapper.GetDataNode();
  const BaseRenderer * renderer = mapper.GetRenderer();
  double rgb[3] = { 1.0, 1.0, 1.0 };
  mapper.GetColor(rgb);
  actor->GetProperty()->SetColor(rgb);
  actor->GetProperty()->SetOpacity(mapper.GetOpacity(1.0));

  bool scalars = false;
  node->GetBoolProperty("scalar visibility", scalars, renderer);
  vtkMapper->SetScalarVisibility(scalars);
  if (!scalars)
  {
    return;
  }
  const auto * tableProperty = dynamic_cast<const LookupTableProperty *>(node->GetProperty("LookupTable", renderer));
  if (tableProperty != nullptr && tableProperty->GetLookupTable() != nullptr)
  {
    vtkMapper->SetLookupTable(tableProperty->GetLookupTable()->GetVtkLookupTable());
  }
  // With this on, the mapper would take the table's own range and ignore the one set below.
  vtkMapper->UseLookupTableScalarRangeOff();
  double minimum = 0.0;
  double maximum = 0.0;
  // A node with only one of the two bounds falls through to the range of the scalars (their first
  // component). That range is read from scalarsSource, not from the mapper's input, so a caller
  // drawing a cut can still pass the whole surface.
  if (node->GetDoubleProperty("ScalarsRangeMinimum", minimum, renderer) &&
      node->GetDoubleProperty("ScalarsRangeMaximum", maximum, renderer))
  {
    vtkMapper->SetScalarRange(minimum, maximum);
  }
  else if (scalarsSource != nullptr && scalarsSource->GetPointData()->GetScalars() != nullptr)
  {
    vtkMapper->SetScalarRange(scalarsSource->GetPointData()->GetScalars()->GetRange());
  }
}

} // namespace orva
