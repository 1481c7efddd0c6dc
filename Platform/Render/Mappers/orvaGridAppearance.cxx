/*
 * Copies a node's display properties onto a VTK mapper and its actor, afresh on each call and with
 * no state of its own. Colours of scalars take their range from the transfer function if the node
 * has one, otherwise from the grid.
 */
#include "orvaGridAppearance.h"

#include "orvaMapper.h"
#include "orvaTransferFunctionProperty.h"
#include "orvaUnstructuredGrid.h"

#include <vtkActor.h>
#include <vtkColorTransferFunction.h>
#include <vtkMapper.h>
#include <vtkProperty.h>

namespace orva
{

// A missing property and one of another type both give null, because dynamic_cast passes null
// through.
const TransferFunction * GetGridTransferFunction(const Mapper & mapper)
{
  const auto * property = dynamic_cast<const TransferFunctionProperty *>(
    mapper.GetDataNode()->GetProperty("TransferFunction", mapper.GetRenderer()));
  return property != nullptr ? property->GetValue() : nullptr;
}

void ApplyGridAppearance(const Mapper & mapper, vtkMapper * vtkMapper, vtkActor * actor)
{
  vtkProperty * property = actor->GetProperty();
  double rgb[3] = { 1.0, 1.0, 1.0 };
  mapper.GetColor(rgb);
  property->SetColor(rgb);
  property->SetOpacity(mapper.GetOpacity(1.0));
  property->SetLineWidth(mapper.GetFloat("line width", 1.0f));

  vtkMapper->SetScalarVisibility(mapper.GetDataNode()->IsOn("scalar visibility", mapper.GetRenderer(), false));
  vtkMapper->SetScalarMode(mapper.GetEnumerationId("scalar mode", VTK_SCALAR_MODE_DEFAULT));
  if (const TransferFunction * function = GetGridTransferFunction(mapper))
  {
    if (vtkMapper->GetLookupTable() != function->GetColorTransferFunction())
    {
      vtkMapper->SetLookupTable(function->GetColorTransferFunction());
    }
    // The range now comes from the function's own points, so the grid's range below is not needed.
    vtkMapper->UseLookupTableScalarRangeOn();
    return;
  }
  vtkMapper->UseLookupTableScalarRangeOff();
  double range[2];
  const auto * grid = dynamic_cast<const UnstructuredGrid *>(mapper.GetData());
  // Data that is not an unstructured grid, or a grid without a scalar range, leaves the mapper's
  // range as it was.
  if (grid != nullptr && grid->GetScalarRange(range))
  {
    vtkMapper->SetScalarRange(range);
  }
}

} // namespace orva
