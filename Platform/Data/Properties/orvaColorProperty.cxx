/*
 * Creates colour properties; New drops the reference a raw ITK object starts with, leaving the
 * smart pointer as sole owner.
 */
#include "orvaColorProperty.h"

namespace orva
{

ColorProperty::Pointer ColorProperty::New(const Color & color)
{
  Pointer property = new Self(color);
  property->UnRegister();
  return property;
}

Color ColorProperty::MakeColor(float red, float green, float blue)
{
  Color color;
  color.Set(red, green, blue);
  return color;
}

} // namespace orva
