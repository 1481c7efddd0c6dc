/*
 * Turns a buffer of pixel words into another component type, applying a linear rescale on the way.
 * The two public functions differ in what they start from: raw stored words described by a DICOM
 * header, or values already decoded into a known component type. Both pick the input type at run
 * time, pass through ConvertTo to pick the output type, and end in the one loop of Convert.
 * Nothing is kept between calls, so threads may convert at once into separate buffers. A false
 * result means that the combination of types is not handled and that nothing was written.
 */
#include "orvaDicomStoredValues.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace orva
{
namespace
{

using Component = itk::IOComponentEnum;

/** A rescale in whole numbers small enough for 32-bit arithmetic on values of 16 bits or fewer:
 *  it gives exactly what GDCM's floating-point arithmetic gives (the output type holds every
 *  rescaled value), and the loop vectorises. */
bool IsSmallWholeRescale(double slope, double intercept)
{
  // With a 16-bit value the product stays within 16383 * 65535 = 1073659905, below 2^30, and the
  // intercept is below 2^30 too, so the sum fits a signed 32-bit integer. A NaN fails the
  // comparisons and leaves the work to the floating-point loop.
  return std::abs(slope) < 16384.0 && std::abs(intercept) < 1073741824.0 && slope == std::trunc(slope) &&
         intercept == std::trunc(intercept);
}

/** out = slope * value(in) + intercept for each pixel, in GDCM's arithmetic. */
template <typename TOut, typename TIn, typename TValue>
void Convert(const TIn * in, TOut * out, std::size_t count, TValue value, double slope, double intercept)
{
  // Inputs of 32 bits, float and double among them, stay out of the integer path: their products
  // could overflow, or their fractions would be lost.
  if constexpr (std::is_integral_v<TOut> && sizeof(TIn) <= 2)
  {
    if (IsSmallWholeRescale(slope, intercept))
    {
      const auto s = static_cast<std::int32_t>(slope);
      const auto c = static_cast<std::int32_t>(intercept);
      for (std::size_t i = 0; i < count; ++i)
      {
        out[i] = static_cast<TOut>(s * static_cast<std::int32_t>(value(in[i])) + c);
      }
      return;
    }
  }
  for (std::size_t i = 0; i < count; ++i)
  {
    // The cast to an integer type cuts towards zero (slope 0.5, value 3: 1.5 becomes 1) and is
    // undefined for results out of range, so the caller must choose an output type that holds
    // them.
    out[i] = static_cast<TOut>(slope * static_cast<double>(value(in[i])) + intercept);
  }
}

template <typename TIn, typename TValue>
bool ConvertTo(Component type, const TIn * in, void * out, std::size_t count, TValue value, double slope, double intercept)
{
  switch (type)
  {
    case Component::UCHAR:
      Convert(in, static_cast<std::uint8_t *>(out), count, value, slope, intercept);
      return true;
    case Component::CHAR:
      Convert(in, static_cast<std::int8_t *>(out), count, value, slope, intercept);
      return true;
    case Component::USHORT:
      Convert(in, static_cast<std::uint16_t *>(out), count, value, slope, intercept);
      return true;
    case Component::SHORT:
      Convert(in, static_cast<std::int16_t *>(out), count, value, slope, intercept);
      return true;
    case Component::UINT:
      Convert(in, static_cast<std::uint32_t *>(out), count, value, slope, intercept);
      return true;
    case Component::INT:
      Convert(in, static_cast<std::int32_t *>(out), count, value, slope, intercept);
      return true;
    case Component::FLOAT:
      Convert(in, static_cast<float *>(out), count, value, slope, intercept);
      return true;
    case Component::DOUBLE:
      Convert(in, static_cast<double *>(out), count, value, slope, intercept);
      return true;
    default:
      return false;
  }
}

/** The values of stored words whose bits are all used. */
template <typename TIn>
bool ConvertWhole(Component type, const void * in, void * out, std::size_t count, double slope, double intercept)
{
  return ConvertTo(
    type, static_cast<const TIn *>(in), out, count, [](TIn v) { return v; }, slope, intercept);
}

} // namespace

bool ConvertDicomStoredValues(const tarvic::DicomHeader & h, const void * in, Component outType, void * out,
                              std::size_t count, double slope, double intercept)
{
  const bool sign = h.pixelRepresentation == 1;
  if (h.bitsAllocated == 16 && h.bitsStored < 16)
  {
    const auto * words = static_cast<const std::uint16_t *>(in);
    const unsigned int unused = 16 - h.bitsStored;
    // The values' lowest bit: High Bit + 1 - Bits Stored (0 where they lie in the low bits).
    const unsigned int shift = h.highBit + 1 > h.bitsStored && h.highBit < 16 ? h.highBit + 1 - h.bitsStored : 0;
    if (sign)
    {
      // Moving the sign bit up to bit 15 and shifting back copies it over the unused bits. With 12
      // bits stored and High Bit 11, 0x0FFF becomes 0xFFF0, which is -16, then -1; whatever lay
      // above the stored bits falls off on the way up.
      const auto extended = [unused, shift](std::uint16_t w) {
        const auto low = static_cast<std::uint16_t>(w >> shift);
        return static_cast<std::int32_t>(static_cast<std::int16_t>(static_cast<std::uint16_t>(low << unused)) >> unused);
      };
      return ConvertTo(outType, words, out, count, extended, slope, intercept);
    }
    // With 12 bits stored the mask is 0x0FFF, so a word 0xF123 with High Bit 11 gives 0x0123, or
    // 291.
    const auto mask = static_cast<std::uint16_t>(0xffffu >> unused);
    const auto masked = [mask, shift](std::uint16_t w) { return static_cast<std::int32_t>((w >> shift) & mask); };
    return ConvertTo(outType, words, out, count, masked, slope, intercept);
  }
  // Bits Stored is not consulted from here on: 8-bit and 32-bit words must use all their bits, as
  // ReadDirectly in the slice reader demands.
  switch (h.bitsAllocated)
  {
    case 8:
      return sign ? ConvertWhole<std::int8_t>(outType, in, out, count, slope, intercept)
                  : ConvertWhole<std::uint8_t>(outType, in, out, count, slope, intercept);
    case 16:
      return sign ? ConvertWhole<std::int16_t>(outType, in, out, count, slope, intercept)
                  : ConvertWhole<std::uint16_t>(outType, in, out, count, slope, intercept);
    case 32:
      return sign ? ConvertWhole<std::int32_t>(outType, in, out, count, slope, intercept)
                  : ConvertWhole<std::uint32_t>(outType, in, out, count, slope, intercept);
    default:
      return false;
  }
}

// The values are already rescaled, so slope 1 and intercept 0 only change their type. Integers of
// 32 bits pass through double, which holds them exactly.
bool ConvertDicomPixelValues(Component inType, const void * in, Component outType, void * out, std::size_t count)
{
  switch (inType)
  {
    case Component::UCHAR:
      return ConvertWhole<std::uint8_t>(outType, in, out, count, 1.0, 0.0);
    case Component::CHAR:
      return ConvertWhole<std::int8_t>(outType, in, out, count, 1.0, 0.0);
    case Component::USHORT:
      return ConvertWhole<std::uint16_t>(outType, in, out, count, 1.0, 0.0);
    case Component::SHORT:
      return ConvertWhole<std::int16_t>(outType, in, out, count, 1.0, 0.0);
    case Component::UINT:
      return ConvertWhole<std::uint32_t>(outType, in, out, count, 1.0, 0.0);
    case Component::INT:
      return ConvertWhole<std::int32_t>(outType, in, out, count, 1.0, 0.0);
    case Component::FLOAT:
      return ConvertWhole<float>(outType, in, out, count, 1.0, 0.0);
    case Component::DOUBLE:
      return ConvertWhole<double>(outType, in, out, count, 1.0, 0.0);
    default:
      return false;
  }
}

} // namespace orva
