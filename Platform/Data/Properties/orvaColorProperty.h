/*
 * Specialises the generic property for colours, which can be given as a Color, three floats or an
 * array; the last two routes pack a Color and call the first New.
 */
#ifndef orvaColorProperty_h
#define orvaColorProperty_h

#include "orvaGenericProperty.h"
#include "orvaTypes.h"

namespace orva
{

/** A property holding a colour (red, green, blue from 0 to 1), such as "color". */
class ColorProperty : public GenericProperty<Color>
{
public:
  using Self = ColorProperty;
  using Superclass = GenericProperty<Color>;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(ColorProperty, GenericProperty);
  // CreateAnother calls New() without arguments, so one overload must keep its default; a clone is
  // white until Assign runs.
  itkCreateAnotherMacro(ColorProperty);

  static Pointer New(const Color & color = MakeColor(1.0f, 1.0f, 1.0f));
  static Pointer New(float red, float green, float blue) { return New(MakeColor(red, green, blue)); }
  static Pointer New(const float rgb[3]) { return New(MakeColor(rgb[0], rgb[1], rgb[2])); }

  static Color MakeColor(float red, float green, float blue);

protected:
  explicit ColorProperty(const Color & color)
    : Superclass(color)
  {
  }
};

} // namespace orva

#endif
