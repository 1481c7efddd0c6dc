#include "orvaDicomSliceReader.h"

#include "orvaDicomCompressedFrame.h"
#include "orvaDicomStoredValues.h"

#include "tarvicDicomFileCheck.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>

namespace orva
{
namespace
{

using Component = itk::IOComponentEnum;

/** What decides how GDCM reads a slice's pixels: slices alike in all of it read alike. */
std::string KindKey(const tarvic::DicomHeader & h)
{
  std::string key;
  for (const std::string & part :
       { h.sopClassUid, h.transferSyntaxUid, h.photometricInterpretation, h.rescaleSlope, h.rescaleIntercept })
  {
    key += part + '|';
  }
  for (const std::uint64_t number :
       { std::uint64_t(h.bitsAllocated), std::uint64_t(h.bitsStored), std::uint64_t(h.highBit),
         std::uint64_t(h.pixelRepresentation), std::uint64_t(h.samplesPerPixel), std::uint64_t(h.planarConfiguration),
         std::uint64_t(h.rows), std::uint64_t(h.columns), h.frames, std::uint64_t(h.explicitVr), std::uint64_t(h.bigEndian),
         std::uint64_t(h.encapsulated), std::uint64_t(h.deflated) })
  {
    key += std::to_string(number) + '|';
  }
  return key;
}

/** Whether the reader reads the slice's data itself: native little endian, or compressed in a way
 *  that DecodeDicomFrame decodes (its values in the low bits: High Bit one below Bits Stored), one
 *  grey sample of 8, 16 or 32 bits per pixel (MONOCHROME2: GDCM inverts MONOCHROME1), one frame;
 *  fewer bits stored than allocated in 16-bit pixels alone (12-bit CT, its values in the low bits
 *  or, native, above them), the only ones the file check lets GDCM read. */
bool ReadDirectly(const tarvic::DicomHeader & h)
{
  const bool nativeLittle = (!h.encapsulated && !h.bigEndian && !h.deflated &&
                             (h.transferSyntaxUid.empty() || h.transferSyntaxUid == "1.2.840.10008.1.2" ||
                              h.transferSyntaxUid == "1.2.840.10008.1.2.1")) ||
                            (DecodesDicomFrame(h) && h.highBit + 1 == h.bitsStored);
  const bool whole = h.bitsAllocated == 8 || h.bitsAllocated == 16 || h.bitsAllocated == 32;
  const bool stored = h.bitsStored == h.bitsAllocated || (h.bitsAllocated == 16 && h.bitsStored < 16);
  return nativeLittle && h.photometricInterpretation == "MONOCHROME2" && whole && stored && h.samplesPerPixel == 1 &&
         h.frames == 1;
}

/** The component type of the stored values. */
Component StoredComponent(const tarvic::DicomHeader & h)
{
  const bool sign = h.pixelRepresentation == 1;
  switch (h.bitsAllocated)
  {
    case 8:
      return sign ? Component::CHAR : Component::UCHAR;
    case 16:
      return sign ? Component::SHORT : Component::USHORT;
    default:
      return sign ? Component::INT : Component::UINT;
  }
}

/** Reads `bytes` bytes at `offset` of the file. */
void ReadBytes(const std::string & file, std::uint64_t offset, char * out, std::size_t bytes)
{
  std::ifstream stream(file, std::ios::binary);
  stream.seekg(static_cast<std::streamoff>(offset));
  stream.read(out, static_cast<std::streamsize>(bytes));
  if (!stream || static_cast<std::size_t>(stream.gcount()) != bytes)
  {
    throw DicomSeriesProblem(QuotedFileName(file) + " cannot be read: its pixel data ends early (the file changed since "
                                                    "it was checked?)");
  }
}

bool IsFloating(Component type)
{
  return type == Component::FLOAT || type == Component::DOUBLE;
}

/** The lowest and highest value of an integer component type. */
void RangeOf(Component type, double & low, double & high)
{
  switch (type)
  {
    case Component::UCHAR:
      low = 0.0, high = std::numeric_limits<std::uint8_t>::max();
      return;
    case Component::CHAR:
      low = std::numeric_limits<std::int8_t>::min(), high = std::numeric_limits<std::int8_t>::max();
      return;
    case Component::USHORT:
      low = 0.0, high = std::numeric_limits<std::uint16_t>::max();
      return;
    case Component::SHORT:
      low = std::numeric_limits<std::int16_t>::min(), high = std::numeric_limits<std::int16_t>::max();
      return;
    case Component::UINT:
      low = 0.0, high = std::numeric_limits<std::uint32_t>::max();
      return;
    default:
      low = std::numeric_limits<std::int32_t>::min(), high = std::numeric_limits<std::int32_t>::max();
      return;
  }
}

} // namespace

DicomSliceReader::Kind & DicomSliceReader::KindOf(const DicomSlice & slice)
{
  const std::string key = KindKey(slice.header);
  const auto known = m_Kinds.find(key);
  if (known != m_Kinds.end())
  {
    return known->second;
  }
  Kind kind;
  kind.io = itk::GDCMImageIO::New();
  kind.io->SetFileName(slice.file);
  try
  {
    kind.io->ReadImageInformation();
  }
  catch (const itk::ExceptionObject & error)
  {
    throw DicomSeriesProblem(QuotedFileName(slice.file) + " cannot be read: " + error.GetDescription());
  }
  kind.type = PixelType(kind.io->GetComponentType(), kind.io->GetPixelType(), kind.io->GetNumberOfComponents());
  const std::size_t storedBytes = slice.header.bitsAllocated / 8;
  kind.direct = ReadDirectly(slice.header) && kind.io->GetNumberOfComponents() == 1 &&
                static_cast<std::size_t>(kind.io->GetImageSizeInPixels()) ==
                  std::size_t(slice.header.rows) * slice.header.columns;
  if (!kind.direct)
  {
    // GDCM keeps the low bits of each word, where High Bit puts the values above them.
    const std::string misread = tarvic::CheckDicomLibraryValues(slice.header);
    if (!misread.empty())
    {
      throw DicomSeriesProblem(QuotedFileName(slice.file) + " cannot be read: " + misread);
    }
  }
  kind.verbatim = kind.io->GetRescaleSlope() == 1.0 && kind.io->GetRescaleIntercept() == 0.0 &&
                  kind.io->GetComponentType() == StoredComponent(slice.header) &&
                  kind.io->GetComponentSize() == storedBytes && slice.header.bitsStored == slice.header.bitsAllocated;
  return m_Kinds.emplace(key, kind).first->second;
}

PixelType DicomSliceReader::TypeOf(const DicomSlice & slice)
{
  return KindOf(slice).type;
}

PixelType DicomSliceReader::SeriesType(const std::vector<DicomSlice> & slices)
{
  const DicomSlice & first = slices.front();
  const PixelType firstType = TypeOf(first);
  bool same = true;
  bool floating = false;
  bool allFloat = true;
  double low = 0.0;
  double high = 0.0;
  for (const DicomSlice & slice : slices)
  {
    const PixelType type = TypeOf(slice);
    if (type.GetKind() != firstType.GetKind() || type.GetNumberOfComponents() != firstType.GetNumberOfComponents())
    {
      throw DicomSeriesProblem("the slices differ in pixel type: " + QuotedFileName(slice.file) + " has " +
                               type.GetComponentTypeAsString() + " " + type.GetKindAsString() + " pixels, " +
                               QuotedFileName(first.file) + " " + firstType.GetComponentTypeAsString() + " " +
                               firstType.GetKindAsString());
    }
    same = same && type == firstType;
    const Component component = type.GetComponentType();
    floating = floating || IsFloating(component);
    allFloat = allFloat && component == Component::FLOAT;
    if (!IsFloating(component))
    {
      double typeLow = 0.0;
      double typeHigh = 0.0;
      RangeOf(component, typeLow, typeHigh);
      low = std::min(low, typeLow);
      high = std::max(high, typeHigh);
    }
  }
  if (same)
  {
    return firstType;
  }
  const auto typed = [&firstType](Component component) {
    return PixelType(component, firstType.GetKind(), firstType.GetNumberOfComponents());
  };
  if (floating)
  {
    return typed(allFloat ? Component::FLOAT : Component::DOUBLE);
  }
  for (const Component candidate :
       { Component::UCHAR, Component::CHAR, Component::USHORT, Component::SHORT, Component::UINT, Component::INT })
  {
    double typeLow = 0.0;
    double typeHigh = 0.0;
    RangeOf(candidate, typeLow, typeHigh);
    if (typeLow <= low && high <= typeHigh)
    {
      return typed(candidate);
    }
  }
  return typed(Component::DOUBLE); // unsigned and signed 32-bit values: exact in double precision
}

void DicomSliceReader::SetOutputType(const PixelType & type)
{
  m_Output = type;
}

bool DicomSliceReader::ReadsDirectly(const DicomSlice & slice)
{
  return KindOf(slice).direct;
}

void DicomSliceReader::Read(const DicomSlice & slice, void * out, std::vector<char> & aside)
{
  Kind & kind = KindOf(slice);
  const tarvic::DicomHeader & h = slice.header;
  const PixelType output = m_Output.value_or(kind.type);
  if (kind.direct)
  {
    const std::size_t pixels = std::size_t(h.rows) * h.columns;
    const std::size_t bytes = pixels * (h.bitsAllocated / 8);
    if (h.encapsulated)
    {
      // Decoded to the stored values, then taken as native ones are.
      tarvic::DicomHeader storage = h; // with the bits stored that the stream holds
      const char * stored = DecodeDicomFrame(slice, aside, storage.bitsStored, storage.highBit);
      if (stored && kind.verbatim && output == kind.type && storage.bitsStored == h.bitsStored)
      {
        std::memcpy(out, stored, bytes);
        return;
      }
      if (stored && ConvertDicomStoredValues(storage, stored, output.GetComponentType(), out, pixels,
                                             kind.io->GetRescaleSlope(), kind.io->GetRescaleIntercept()))
      {
        return;
      }
    }
    else if (kind.verbatim && output == kind.type)
    {
      ReadBytes(slice.file, h.pixelDataOffset, static_cast<char *>(out), bytes);
      return;
    }
    else
    {
      // The slice's words aside, where the cache holds them, then converted into the volume in one pass.
      if (aside.size() < bytes)
      {
        aside.resize(bytes);
      }
      ReadBytes(slice.file, h.pixelDataOffset, aside.data(), bytes);
      if (ConvertDicomStoredValues(h, aside.data(), output.GetComponentType(), out, pixels, kind.io->GetRescaleSlope(),
                                   kind.io->GetRescaleIntercept()))
      {
        return;
      }
    }
  }
  // Through GDCM: its own image IO for the file, as it reads any file; into the volume where the
  // slice's type is the volume's, else aside and converted. One file at a time, where a slice read
  // by several threads comes here.
  static std::mutex throughGdcm;
  const std::lock_guard<std::mutex> lock(throughGdcm);
  itk::GDCMImageIO::Pointer io = itk::GDCMImageIO::New();
  io->SetFileName(slice.file);
  try
  {
    io->ReadImageInformation();
    const unsigned int dimension = io->GetNumberOfDimensions();
    itk::ImageIORegion region(dimension);
    for (unsigned int axis = 0; axis < dimension; ++axis)
    {
      region.SetIndex(axis, 0);
      region.SetSize(axis, io->GetDimensions(axis));
    }
    io->SetIORegion(region);
    if (output == kind.type)
    {
      io->Read(out);
      return;
    }
    const std::size_t bytes = static_cast<std::size_t>(io->GetImageSizeInBytes());
    if (aside.size() < bytes)
    {
      aside.resize(bytes);
    }
    io->Read(aside.data());
  }
  catch (const itk::ExceptionObject & error)
  {
    throw DicomSeriesProblem(QuotedFileName(slice.file) + " cannot be read: " + error.GetDescription());
  }
  const std::size_t values = static_cast<std::size_t>(io->GetImageSizeInComponents());
  if (!ConvertDicomPixelValues(kind.type.GetComponentType(), aside.data(), output.GetComponentType(), out, values))
  {
    throw DicomSeriesProblem(QuotedFileName(slice.file) + " cannot be read: its " + kind.type.GetComponentTypeAsString() +
                             " pixels cannot be converted to " + output.GetComponentTypeAsString());
  }
}

} // namespace orva
