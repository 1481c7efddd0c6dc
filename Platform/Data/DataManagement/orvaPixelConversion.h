#ifndef orvaPixelConversion_h
#define orvaPixelConversion_h

#include "orvaPixelType.h"

#include <cstddef>
#include <type_traits>

namespace orva
{

/** The component type enumeration of a C++ arithmetic type. */
template <typename T>
constexpr PixelType::ComponentType ComponentTypeOf()
{
  using C = PixelType::ComponentType;
  if constexpr (std::is_same_v<T, unsigned char>)
    return C::UCHAR;
  else if constexpr (std::is_same_v<T, signed char> || std::is_same_v<T, char>)
    return C::CHAR;
  else if constexpr (std::is_same_v<T, unsigned short>)
    return C::USHORT;
  else if constexpr (std::is_same_v<T, short>)
    return C::SHORT;
  else if constexpr (std::is_same_v<T, unsigned int>)
    return C::UINT;
  else if constexpr (std::is_same_v<T, int>)
    return C::INT;
  else if constexpr (std::is_same_v<T, unsigned long>)
    return C::ULONG;
  else if constexpr (std::is_same_v<T, long>)
    return C::LONG;
  else if constexpr (std::is_same_v<T, unsigned long long>)
    return C::ULONGLONG;
  else if constexpr (std::is_same_v<T, long long>)
    return C::LONGLONG;
  else if constexpr (std::is_same_v<T, float>)
    return C::FLOAT;
  else if constexpr (std::is_same_v<T, double>)
    return C::DOUBLE;
  else
    return C::UNKNOWNCOMPONENTTYPE;
}

/** Converts `pixelCount` pixels of `sourceType` at `source` into `targetType` at `target`.
 *
 *  Components convert by value: floating-point values going to an integer type are truncated
 *  toward zero as ITK's cast does, every value is clamped to the range of the target type, and
 *  NaN becomes 0. The component counts must match, except that a one-component (grey) pixel fills
 *  every colour channel of an RGB or RGBA target, an RGB pixel fills an RGBA target, and an RGBA
 *  pixel gives its colour channels to an RGB target; a new alpha channel is opaque (the largest
 *  integer value, or 1 for floating point). Anything else throws orva::Exception. */
void ConvertPixels(const void * source, const PixelType & sourceType, void * target, const PixelType & targetType,
                   std::size_t pixelCount);

/** Whether ConvertPixels can convert between the two pixel types. */
bool CanConvertPixels(const PixelType & sourceType, const PixelType & targetType);

} // namespace orva

#endif
