#include "orvaDicomSliceReader.h"

#include "orvaDicomCompressedFrame.h"
#include "orvaDicomStoredValues.h"

#include <cstdint>
#include <cstring>
#include <fstream>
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
         std::uint64_t(h.encapsulated) })
  {
    key += std::to_string(number) + '|';
  }
  return key;
}

/** Whether the reader reads the slice's data itself: native little endian, or compressed in a way
 *  that DecodeDicomFrame decodes, one grey sample of 8, 16 or 32 bits per pixel (MONOCHROME2: GDCM
 *  inverts MONOCHROME1), one frame, the values in the low bits (High Bit one below Bits Stored);
 *  fewer bits stored than allocated in 16-bit pixels alone (12-bit CT), the only ones the file
 *  check lets GDCM read. */
bool ReadDirectly(const tarvic::DicomHeader & h)
{
  const bool nativeLittle = (!h.encapsulated && !h.bigEndian && !h.deflated &&
                             (h.transferSyntaxUid.empty() || h.transferSyntaxUid == "1.2.840.10008.1.2" ||
                              h.transferSyntaxUid == "1.2.840.10008.1.2.1")) ||
                            DecodesDicomFrame(h);
  const bool whole = h.bitsAllocated == 8 || h.bitsAllocated == 16 || h.bitsAllocated == 32;
  const bool stored = h.bitsStored == h.bitsAllocated || (h.bitsAllocated == 16 && h.bitsStored < 16);
  return nativeLittle && h.photometricInterpretation == "MONOCHROME2" && whole && stored && h.highBit + 1 == h.bitsStored &&
         h.samplesPerPixel == 1 && h.frames == 1;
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
                static_cast<std::size_t>(kind.io->GetImageSizeInPixels()) ==
                  std::size_t(slice.header.rows) * slice.header.columns;
  kind.verbatim = kind.io->GetRescaleSlope() == 1.0 && kind.io->GetRescaleIntercept() == 0.0 &&
                  kind.io->GetComponentType() == StoredComponent(slice.header) &&
                  kind.io->GetComponentSize() == storedBytes && slice.header.bitsStored == slice.header.bitsAllocated;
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

void DicomSliceReader::Read(const DicomSlice & slice, void * out, std::vector<char> & aside)
{
  Kind & kind = KindOf(slice);
  const tarvic::DicomHeader & h = slice.header;
  if (kind.direct)
  {
    const std::size_t pixels = std::size_t(h.rows) * h.columns;
    const std::size_t bytes = pixels * (h.bitsAllocated / 8);
    if (h.encapsulated)
    {
      // Decoded to the stored values, then taken as native ones are.
      tarvic::DicomHeader storage = h; // with the bits stored that the stream holds
      const char * stored = DecodeDicomFrame(slice, aside, storage.bitsStored, storage.highBit);
      if (stored && kind.verbatim && storage.bitsStored == h.bitsStored)
      {
        std::memcpy(out, stored, bytes);
        return;
      }
      if (stored && ConvertDicomStoredValues(storage, stored, kind.io->GetComponentType(), out, pixels,
                                             kind.io->GetRescaleSlope(), kind.io->GetRescaleIntercept()))
      {
        return;
      }
    }
    else if (kind.verbatim)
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
      if (ConvertDicomStoredValues(h, aside.data(), kind.io->GetComponentType(), out, pixels, kind.io->GetRescaleSlope(),
                                   kind.io->GetRescaleIntercept()))
      {
        return;
      }
    }
  }
  // Through GDCM: its own image IO for the file, as it reads any file; one file at a time, where a
  // slice read by several threads comes here.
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
    io->Read(out);
  }
  catch (const itk::ExceptionObject & error)
  {
    throw DicomSeriesProblem(QuotedFileName(slice.file) + " cannot be read: " + error.GetDescription());
  }
}

} // namespace orva
