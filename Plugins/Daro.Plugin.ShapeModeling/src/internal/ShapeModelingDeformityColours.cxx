/*
 * Builds the colour map for deformity surfaces. The hue range is set before Build(), which fills
 * the table from it, and each call returns a new property.
 */
#include "ShapeModelingDeformityColours.h"

#include "orvaLookupTable.h"

#include <vtkLookupTable.h>
#include <vtkNew.h>

orva::LookupTableProperty::Pointer MakeDeformityLookupTableProperty()
{
  vtkNew<vtkLookupTable> vtkTable;
  vtkTable->SetHueRange(0.667, 0.0);
  vtkTable->Build();
  orva::LookupTable::Pointer table = orva::LookupTable::New();
  table->SetVtkLookupTable(vtkTable);
  orva::LookupTableProperty::Pointer property = orva::LookupTableProperty::New();
  property->SetLookupTable(table);
  return property;
}
