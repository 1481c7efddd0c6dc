#ifndef orvaDicomStoredValues_h
#define orvaDicomStoredValues_h

#include "tarvicDicomHeader.h"

#include <itkIOCommon.h>

#include <cstddef>

namespace orva
{

/** Converts `count` stored values of a native little-endian grey slice, as the file holds them
 *  (`in`: Bits Allocated and Pixel Representation of `header`), to the pixels GDCM gives for them
 *  (`out`, of the component type `outType`), in one pass: in 16-bit words with fewer bits stored
 *  than allocated, the Bits Stored bits that High Bit ends (the low bits, or bits above them,
 *  shifted down) kept and the others dropped (whatever they hold: an overlay, other data), and
 *  signed values extended by their sign; then slope * value + intercept, converted to the output
 *  type as GDCM converts it. False for an output type it does not convert to. */
bool ConvertDicomStoredValues(const tarvic::DicomHeader & header, const void * in, itk::IOComponentEnum outType, void * out,
                              std::size_t count, double slope, double intercept);

/** Converts `count` values of component type `inType` to `outType`, as a cast converts them (exact
 *  where `outType` holds every value of `inType`). False for a type it does not convert. */
bool ConvertDicomPixelValues(itk::IOComponentEnum inType, const void * in, itk::IOComponentEnum outType, void * out,
                             std::size_t count);

} // namespace orva

#endif
