#ifndef orvaVtkInterpolationProperty_h
#define orvaVtkInterpolationProperty_h

#include "orvaEnumerationProperty.h"

namespace orva
{

/** How a surface is shaded between its vertices ("material.interpolation"): "Flat" (0),
 *  "Gouraud" (1) or "Phong" (2), the ids of VTK's interpolations; "Gouraud" unless chosen otherwise. */
orvaDeclareEnumerationProperty(VtkInterpolationProperty);

inline VtkInterpolationProperty::VtkInterpolationProperty()
{
  this->AddEnum("Flat", 0);
  this->AddEnum("Gouraud", 1);
  this->AddEnum("Phong", 2);
  this->SetValue(1);
}

} // namespace orva

#endif
