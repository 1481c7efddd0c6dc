/*
 * Finds the kind of value an information key holds by searching a small constant table for its
 * name and location together.
 */
#include "tarvicVtkInformationKeys.h"

namespace tarvic::meshfile
{

InformationValue InformationKeyValue(const std::string & name, const std::string & location)
{
  struct Key
  {
    const char * name;
    const char * location;
    InformationValue value;
  };
  // The keys of vtkAbstractArray and vtkDataArray whose values VTK's writers store.
  static const Key keys[] = {
    { "L2_NORM_RANGE", "vtkDataArray", InformationValue::DoublePair },
    { "L2_NORM_FINITE_RANGE", "vtkDataArray", InformationValue::DoublePair },
    { "COMPONENT_RANGE", "vtkDataArray", InformationValue::DoublePair },
    { "UNITS_LABEL", "vtkDataArray", InformationValue::Text },
    { "DISCRETE_VALUE_SAMPLE_PARAMETERS", "vtkAbstractArray", InformationValue::DoublePair },
    { "GUI_HIDE", "vtkAbstractArray", InformationValue::Integer },
  };
  for (const Key & key : keys)
  {
    // Both must match exactly, case included: "UNITS_LABEL" is Text under "vtkDataArray", but
    // Unknown under "vtkAbstractArray".
    if (name == key.name && location == key.location)
    {
      return key.value;
    }
  }
  return InformationValue::Unknown;
}

} // namespace tarvic::meshfile
