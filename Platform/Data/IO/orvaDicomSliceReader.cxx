#include "orvaDicomSliceReader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <type_traits>

namespace orva
{
namespace
{

using Component = itk::IOComponentEnum;

/** What decides how GDCM reads a slice's pixels: slices alike in all of it read alike. */
std::string KindKey(const tarvic::DicomHeader & h)
{
  std::string key;
  for (const std::string & part : { h.sopClassUid, h.transferSyntaxUid, h.photometricInterpretation, h.rescaleSlope,
                                    h.rescaleIntercept })
  {
    key += part + '|';
  }
  for (const std::uint64_t number :
       { std::uint64_t(h.bitsAllocated), std::uint64_t(h.bitsStored), std::uint64_t(h.highBit), std::uint64_t(h.pixelRepresentation),
         std::uint64_t(h.samplesPerPixel), std::uint64_t(h.planarConfiguration), std::uint64_t(h.rows), std::uint64_t(h.columns),
         h.frames, std::uint64_t(h.explicitVr), std::uint64_t(h.bigEndian), std::uint64_t(h.encapsulated) })
  {
    key += std::to_string(number) + '|';
  }
  return key;
}

/** Whether the reader reads the slice's data itself: native little endian, one sample of 8, 16 or
 *  32 bits per pixel, grey, one frame, all its bits used. */
bool ReadDirectly(const tarvic::DicomHeader & h)
{
  const bool nativeLittle = !h.encapsulated && !h.bigEndian && !h.deflated &&
                            (h.transferSyntaxUid.empty() || h.transferSyntaxUid == "1.2.840.10008.1.2" ||
                             h.transferSyntaxUid == "1.2.840.10008.1.2.1");
  const bool grey = h.photometricInterpretation == "MONOCHROME2" || h.photometricInterpretation == "MONOCHROME1";
  const bool whole = h.bitsAllocated == 8 || h.bitsAllocated == 16 || h.bitsAllocated == 32;
  return nativeLittle && grey && whole && h.samplesPerPixel == 1 && h.frames == 1 && h.bitsStored == h.bitsAllocated &&
         h.highBit + 1 == h.bitsStored;
}

template <typename TOut, typename TIn>
void Rescale(const TIn * in, TOut * out, std::size_t count, double slope, double intercept)
{
  for (std::size_t i = 0; i < count; ++i)
  {
    out[i] = static_cast<TOut>(slope * static_cast<double>(in[i]) + intercept);
  }
}

template <typename TIn>
bool RescaleTo(Component type, const TIn * in, void * out, std::size_t count, double slope, double intercept)
{
  switch (type)
  {
    case Component::UCHAR:
      Rescale(in, static_cast<std::uint8_t *>(out), count, slope, intercept);
      return true;
    case Component::CHAR:
      Rescale(in, static_cast<std::int8_t *>(out), count, slope, intercept);
      return true;
    case Component::USHORT:
      Rescale(in, static_cast<std::uint16_t *>(out), count, slope, intercept);
      return true;
    case Component::SHORT:
      Rescale(in, static_cast<std::int16_t *>(out), count, slope, intercept);
      return true;
    case Component::UINT:
      Rescale(in, static_cast<std::uint32_t *>(out), count, slope, intercept);
      return true;
    case Component::INT:
      Rescale(in, static_cast<std::int32_t *>(out), count, slope, intercept);
      return true;
    case Component::FLOAT:
      Rescale(in, static_cast<float *>(out), count, slope, intercept);
      return true;
    case Component::DOUBLE:
      Rescale(in, static_cast<double *>(out), count, slope, intercept);
      return true;
    default:
      return false;
  }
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

bool Rescaled(const tarvic::DicomHeader & h, const void * in, Component outType, void * out, std::size_t count,
              double slope, double intercept)
{
  switch (StoredComponent(h))
  {
    case Component::CHAR:
      return RescaleTo(outType, static_cast<const std::int8_t *>(in), out, count, slope, intercept);
    case Component::UCHAR:
      return RescaleTo(outType, static_cast<const std::uint8_t *>(in), out, count, slope, intercept);
    case Component::SHORT:
      return RescaleTo(outType, static_cast<const std::int16_t *>(in), out, count, slope, intercept);
    case Component::USHORT:
      return RescaleTo(outType, static_cast<const std::uint16_t *>(in), out, count, slope, intercept);
    case Component::INT:
      return RescaleTo(outType, static_cast<const std::int32_t *>(in), out, count, slope, intercept);
    default:
      return RescaleTo(outType, static_cast<const std::uint32_t *>(in), out, count, slope, intercept);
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
  const std::size_t storedBytes = slice.header.bitsAllocated / 8;
  kind.direct = ReadDirectly(slice.header) && kind.io->GetNumberOfComponents() == 1 &&
                static_cast<std::size_t>(kind.io->GetImageSizeInPixels()) == std::size_t(slice.header.rows) * slice.header.columns;
  kind.verbatim = kind.io->GetRescaleSlope() == 1.0 && kind.io->GetRescaleIntercept() == 0.0 &&
                  kind.io->GetComponentType() == StoredComponent(slice.header) && kind.io->GetComponentSize() == storedBytes;
  return m_Kinds.emplace(key, kind).first->second;
}

const itk::GDCMImageIO & DicomSliceReader::Information(const DicomSlice & slice)
{
  return *KindOf(slice).io;
}

PixelType DicomSliceReader::TypeOf(const DicomSlice & slice)
{
  const itk::GDCMImageIO & io = Information(slice);
  return PixelType(io.GetComponentType(), io.GetPixelType(), io.GetNumberOfComponents());
}

bool DicomSliceReader::ReadsDirectly(const DicomSlice & slice)
{
  return KindOf(slice).direct;
}

void DicomSliceReader::Read(const DicomSlice & slice, void * out)
{
  Kind & kind = KindOf(slice);
  const tarvic::DicomHeader & h = slice.header;
  if (kind.direct)
  {
    const std::size_t pixels = std::size_t(h.rows) * h.columns;
    const std::size_t bytes = pixels * (h.bitsAllocated / 8);
    if (kind.verbatim)
    {
      ReadBytes(slice.file, h.pixelDataOffset, static_cast<char *>(out), bytes);
      return;
    }
    std::vector<char> stored(bytes);
    ReadBytes(slice.file, h.pixelDataOffset, stored.data(), bytes);
    if (Rescaled(h, stored.data(), kind.io->GetComponentType(), out, pixels, kind.io->GetRescaleSlope(),
                 kind.io->GetRescaleIntercept()))
    {
      return;
    }
  }
  // Through GDCM: its own image IO for the file, as it reads any file.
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
    io->Read(out);
  }
  catch (const itk::ExceptionObject & error)
  {
    throw DicomSeriesProblem(QuotedFileName(slice.file) + " cannot be read: " + error.GetDescription());
  }
}

} // namespace orva
