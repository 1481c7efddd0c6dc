/*
 * Converts pixel buffers whose component types are known only at run time. ConvertPixels first
 * settles how channels map from source to target, then turns both component types into C++ types
 * and runs one typed loop over the pixels. Each component goes through ConvertValue, except that
 * identical types with matching channel counts are copied as bytes. CanConvertPixels asks the same
 * channel question without touching pixels.
 */
#include "orvaPixelConversion.h"

#include "orvaException.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace orva
{
namespace
{

// Carries a type as an empty value, so that a generic lambda can receive it as an argument and
// recover it with decltype.
template <typename T>
struct TypeTag
{
  using type = T;
};

/** Calls `action(TypeTag<T>())` with the C++ type of a component type. */
template <typename Action>
void DispatchComponent(PixelType::ComponentType component, Action && action)
{
  using C = PixelType::ComponentType;
  switch (component)
  {
    case C::UCHAR:
      action(TypeTag<unsigned char>());
      break;
    case C::CHAR:
      action(TypeTag<signed char>());
      break;
    case C::USHORT:
      action(TypeTag<unsigned short>());
      break;
    case C::SHORT:
      action(TypeTag<short>());
      break;
    case C::UINT:
      action(TypeTag<unsigned int>());
      break;
    case C::INT:
      action(TypeTag<int>());
      break;
    case C::ULONG:
      action(TypeTag<unsigned long>());
      break;
    case C::LONG:
      action(TypeTag<long>());
      break;
    case C::ULONGLONG:
      action(TypeTag<unsigned long long>());
      break;
    case C::LONGLONG:
      action(TypeTag<long long>());
      break;
    case C::FLOAT:
      action(TypeTag<float>());
      break;
    case C::DOUBLE:
      action(TypeTag<double>());
      break;
    default:
      orvaThrow("Unsupported pixel component type");
  }
}

template <typename TOut, typename TIn>
TOut ConvertValue(TIn value)
{
  using OutLimits = std::numeric_limits<TOut>;
  // Floating-point targets take the plain cast, so NaN stays NaN here; the zero for NaN below
  // concerns integer targets.
  if constexpr (std::is_floating_point_v<TOut>)
  {
    return static_cast<TOut>(value);
  }
  else if constexpr (std::is_floating_point_v<TIn>)
  {
    // Tested first because comparisons with NaN are false, so it would slip past both range checks
    // into an undefined cast.
    if (std::isnan(value))
    {
      return TOut(0);
    }
    // The range is checked before the cast, since casting an out-of-range floating-point value to
    // an integer is undefined. For unsigned char, -0.5 gives 0, 12.9 gives 12 and 300.7 gives 255.
    if (value <= static_cast<TIn>(OutLimits::lowest()))
    {
      return OutLimits::lowest();
    }
    // The largest value of a 64-bit type is not exact as a double; compare with a margin.
    if (value >= static_cast<TIn>(OutLimits::max()))
    {
      return OutLimits::max();
    }
    return static_cast<TOut>(value);
  }
  else if constexpr (std::is_signed_v<TIn> == std::is_signed_v<TOut>)
  {
    using Wide = std::conditional_t<std::is_signed_v<TIn>, long long, unsigned long long>;
    // With equal signedness, the 64-bit type holds the value and both limits exactly: int 70000
    // going to a 16-bit short gives 32767.
    const Wide wide = static_cast<Wide>(value);
    if (wide < static_cast<Wide>(OutLimits::lowest()))
    {
      return OutLimits::lowest();
    }
    if (wide > static_cast<Wide>(OutLimits::max()))
    {
      return OutLimits::max();
    }
    return static_cast<TOut>(value);
  }
  else if constexpr (std::is_signed_v<TIn>)
  {
    // Negative values must leave before the widening to unsigned: -5 would become a huge number
    // and end up as the largest target value instead of 0.
    if (value < 0)
    {
      return TOut(0);
    }
    const auto wide = static_cast<unsigned long long>(value);
    return wide > static_cast<unsigned long long>(OutLimits::max()) ? OutLimits::max() : static_cast<TOut>(value);
  }
  else
  {
    // The source is unsigned, so only the upper limit matters: unsigned short 40000 going to a
    // 16-bit short gives 32767.
    const auto wide = static_cast<unsigned long long>(value);
    return wide > static_cast<unsigned long long>(OutLimits::max()) ? OutLimits::max() : static_cast<TOut>(value);
  }
}

template <typename T>
T OpaqueAlpha()
{
  // Gives 255 for unsigned char, 127 for signed char and 1 for float.
  return std::is_floating_point_v<T> ? T(1) : std::numeric_limits<T>::max();
}

enum class ChannelMap
{
  Same,      // component i to component i
  Replicate, // grey to every colour channel
  AddAlpha,  // RGB to RGBA
  DropAlpha  // RGBA to RGB
};

// Decides from component counts and kinds alone. Equal counts win before kinds are looked at, so a
// 3-component vector converts to RGB unchanged. Dropping a channel does require an RGBA source, so
// a 4-component vector is refused for RGB. On false, map is left unset and must not be read.
bool FindChannelMap(const PixelType & sourceType, const PixelType & targetType, ChannelMap & map)
{
  using Kind = PixelType::Kind;
  const unsigned int from = sourceType.GetNumberOfComponents();
  const unsigned int to = targetType.GetNumberOfComponents();
  const Kind kind = targetType.GetKind();
  if (from == to)
    map = ChannelMap::Same;
  else if (from == 1 && ((kind == Kind::RGB && to == 3) || (kind == Kind::RGBA && to == 4)))
    map = ChannelMap::Replicate;
  else if (from == 3 && kind == Kind::RGBA && to == 4)
    map = ChannelMap::AddAlpha;
  else if (from == 4 && sourceType.GetKind() == Kind::RGBA && kind == Kind::RGB && to == 3)
    map = ChannelMap::DropAlpha;
  else
    return false;
  return true;
}

template <typename TIn, typename TOut>
void ConvertLoop(const TIn * in, unsigned int inComponents, TOut * out, unsigned int outComponents, std::size_t pixelCount,
                 ChannelMap map)
{
  if (map == ChannelMap::Same)
  {
    // Pixel boundaries do not matter when the channels correspond, so the buffers are treated as
    // flat runs of components.
    const std::size_t count = pixelCount * inComponents;
    if constexpr (std::is_same_v<TIn, TOut>)
    {
      std::memcpy(out, in, count * sizeof(TIn));
    }
    else
    {
      for (std::size_t i = 0; i < count; ++i)
      {
        out[i] = ConvertValue<TOut>(in[i]);
      }
    }
    return;
  }
  // The two pointers advance by their own component counts, for example 3 in and 4 out when alpha
  // is added.
  for (std::size_t p = 0; p < pixelCount; ++p, in += inComponents, out += outComponents)
  {
    switch (map)
    {
      case ChannelMap::Replicate:
        out[0] = out[1] = out[2] = ConvertValue<TOut>(in[0]);
        if (outComponents == 4)
        {
          out[3] = OpaqueAlpha<TOut>();
        }
        break;
      case ChannelMap::AddAlpha:
        for (int c = 0; c < 3; ++c)
        {
          out[c] = ConvertValue<TOut>(in[c]);
        }
        out[3] = OpaqueAlpha<TOut>();
        break;
      // Only DropAlpha gets here, as Same has returned above; the source's fourth component is
      // skipped by the pointer step.
      default:
        for (int c = 0; c < 3; ++c)
        {
          out[c] = ConvertValue<TOut>(in[c]);
        }
        break;
    }
  }
}

} // namespace

// Component types are not examined, so ConvertPixels can still throw for one that
// DispatchComponent does not list.
bool CanConvertPixels(const PixelType & sourceType, const PixelType & targetType)
{
  ChannelMap map;
  return FindChannelMap(sourceType, targetType, map);
}

void ConvertPixels(const void * source, const PixelType & sourceType, void * target, const PixelType & targetType,
                   std::size_t pixelCount)
{
  ChannelMap map;
  if (!FindChannelMap(sourceType, targetType, map))
  {
    orvaThrow("Cannot convert " << sourceType.GetKindAsString() << " pixels with " << sourceType.GetNumberOfComponents()
                                << " component(s) to " << targetType.GetKindAsString() << " pixels with "
                                << targetType.GetNumberOfComponents() << " component(s)");
  }
  // The nested dispatch instantiates ConvertLoop for each pair of the 12 component types. An
  // unsupported type throws before anything is written to the target.
  DispatchComponent(sourceType.GetComponentType(), [&](auto inTag) {
    using TIn = typename decltype(inTag)::type;
    DispatchComponent(targetType.GetComponentType(), [&](auto outTag) {
      using TOut = typename decltype(outTag)::type;
      ConvertLoop(static_cast<const TIn *>(source), sourceType.GetNumberOfComponents(), static_cast<TOut *>(target),
                  targetType.GetNumberOfComponents(), pixelCount, map);
    });
  });
}

} // namespace orva
