#ifndef orvaVtkScalarModeProperty_h
#define orvaVtkScalarModeProperty_h

#include "orvaEnumerationProperty.h"

namespace orva
{

/** Which scalars colour a data set ("scalar mode"): "Default" (0: point scalars, else cell
 *  scalars), "PointData" (1) or "CellData" (2), the ids of VTK's scalar modes. */
orvaDeclareEnumerationProperty(VtkScalarModeProperty);

inline VtkScalarModeProperty::VtkScalarModeProperty()
{
  this->AddEnum("Default", 0);
  this->AddEnum("PointData", 1);
  this->AddEnum("CellData", 2);
}

} // namespace orva

#endif
