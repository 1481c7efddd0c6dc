/*
 * Turns one slice's encapsulated pixel data into plain stored values inside a buffer that the
 * caller owns. DecodeDicomFrame relies on the conditions that DecodesDicomFrame tests, so that
 * check comes first. The buffer holds the decoded image in front and the compressed bytes behind
 * it: ReadFrame fills the rear part from disk, then a decoder chosen by transfer syntax writes the
 * front part. Input that cannot be read or decoded ends in DicomSeriesProblem, whereas a null
 * result means that the codec and the header disagree about the pixel format.
 */
#include "orvaDicomCompressedFrame.h"

#include "orvaDicomJpegLosslessDecoder.h"
#include "orvaDicomRleDecoder.h"

#include <gdcmDataElement.h>
#include <gdcmFragment.h>
#include <gdcmJPEG2000Codec.h>
#include <gdcmJPEGCodec.h>
#include <gdcmPhotometricInterpretation.h>
#include <gdcmPixelFormat.h>
#include <gdcmSequenceOfFragments.h>

#include <cstdint>
#include <cstring>
#include <fstream>

namespace orva
{
namespace
{

const char * const RleLossless = "1.2.840.10008.1.2.5";
const char * const JpegLosslessFirstOrder = "1.2.840.10008.1.2.4.70";
const char * const Jpeg2000Lossless = "1.2.840.10008.1.2.4.90";

// Puts the number together byte by byte, lowest first, so neither the host's byte order nor the
// address's alignment matters: fe ff 00 e0 gives 0xe000fffe.
std::uint32_t Get32(const char * bytes)
{
  // A plain char may be negative, and widening it would then set all the upper bits.
  const auto * b = reinterpret_cast<const unsigned char *>(bytes);
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

/** Reads the slice's pixel data (its offset table and fragments, as the file check found them)
 *  to `at` and joins the fragments' values there; returns their bytes. */
std::size_t ReadFrame(const DicomSlice & slice, char * at)
{
  const tarvic::DicomHeader & h = slice.header;
  const std::size_t items = h.fragments + 1; // the offset table first
  // Each item has 8 bytes of tag and length that pixelDataLength leaves out: two fragments make
  // three items, so 24 bytes more.
  const std::size_t bytes = h.pixelDataLength + 8 * items;
  std::ifstream stream(slice.file, std::ios::binary);
  stream.seekg(static_cast<std::streamoff>(h.pixelDataOffset));
  stream.read(at, static_cast<std::streamsize>(bytes));
  if (!stream || static_cast<std::size_t>(stream.gcount()) != bytes)
  {
    throw DicomSeriesProblem(QuotedFileName(slice.file) +
                             " cannot be read: its pixel data ends early (the file changed since "
                             "it was checked?)");
  }
  std::size_t read = 0;
  std::size_t joined = 0;
  for (std::size_t item = 0; item < items; ++item)
  {
    // The tag is two little-endian 16-bit numbers, group fffe then element e000, which read as one
    // number have the group in the low half.
    const std::uint32_t tag = Get32(at + read);
    const std::uint32_t length = Get32(at + read + 4);
    if (tag != 0xe000fffeu || length > bytes - read - 8)
    {
      throw DicomSeriesProblem(QuotedFileName(slice.file) + " cannot be read: its fragments changed since it was checked");
    }
    // Item 0 is the offset table; its value is stepped over and does not enter the joined stream.
    if (item > 0)
    {
      // Source and target may overlap, hence memmove. With an empty offset table the first
      // fragment moves from byte 16 to byte 0, and later ones follow without their headers.
      std::memmove(at + joined, at + read + 8, length);
      joined += length;
    }
    read += 8 + std::size_t(length);
  }
  return joined;
}

/** Decodes a JPEG or JPEG 2000 frame with GDCM's codec to `out` (`bytes`), telling the bits stored
 *  that the codec found; false where the codec takes the stream for another pixel format than the
 *  header's in more than those. */
bool DecodeWithCodec(gdcm::ImageCodec & codec, const DicomSlice & slice, const char * frame, std::size_t size, char * out,
                     std::size_t bytes, unsigned int & bitsStored, unsigned int & highBit)
{
  const tarvic::DicomHeader & h = slice.header;
  const gdcm::PixelFormat format(static_cast<unsigned short>(h.samplesPerPixel),
                                 static_cast<unsigned short>(h.bitsAllocated), static_cast<unsigned short>(h.bitsStored),
                                 static_cast<unsigned short>(h.highBit), static_cast<unsigned short>(h.pixelRepresentation));
  // The pixel format last: the JPEG codec hands what it was told to the codec for its precision then.
  codec.SetPhotometricInterpretation(gdcm::PhotometricInterpretation::GetPIType(h.photometricInterpretation.c_str()));
  codec.SetPlanarConfiguration(h.planarConfiguration == 1 ? 1 : 0);
  codec.SetNeedByteSwap(false);
  codec.SetNumberOfDimensions(2);
  const unsigned int dimensions[3] = { h.columns, h.rows, 1 };
  codec.SetDimensions(dimensions);
  codec.SetPixelFormat(format);

  // ReadFrame has already taken out the item headers, so the joined stream is wrapped again as a
  // single fragment of undefined length, the form of encapsulated pixel data.
  gdcm::Fragment fragment;
  fragment.SetByteValue(frame, static_cast<std::uint32_t>(size));
  gdcm::SmartPointer<gdcm::SequenceOfFragments> fragments = new gdcm::SequenceOfFragments;
  fragments->AddFragment(fragment);
  gdcm::DataElement in(gdcm::Tag(0x7fe0, 0x0010));
  in.SetValue(*fragments);
  in.SetVLToUndefined();
  in.SetVR(gdcm::VR::OB);
  gdcm::DataElement decoded;
  if (!codec.Decode(in, decoded))
  {
    throw DicomSeriesProblem(QuotedFileName(slice.file) + " cannot be read: GDCM cannot decode its " +
                             (h.transferSyntaxUid == Jpeg2000Lossless ? "JPEG 2000" : "JPEG") + " data");
  }
  // What the codec holds after decoding is compared with `format`, the header's view, which stays
  // as it was built above.
  const gdcm::PixelFormat & found = codec.GetPixelFormat();
  // More bits stored than the header's are accepted, fewer are not: for 12 bits in 16, a stream of
  // 16 bits passes and one of 10 returns false. The high bit must be the top stored bit, so the
  // samples start at bit 0.
  if (found.GetSamplesPerPixel() != format.GetSamplesPerPixel() || found.GetBitsAllocated() != format.GetBitsAllocated() ||
      found.GetPixelRepresentation() != format.GetPixelRepresentation() || found.GetBitsStored() < format.GetBitsStored() ||
      found.GetBitsStored() > found.GetBitsAllocated() || found.GetHighBit() + 1u != found.GetBitsStored())
  {
    return false;
  }
  bitsStored = found.GetBitsStored();
  highBit = found.GetHighBit();
  const gdcm::ByteValue * value = decoded.GetByteValue();
  // Only too short a result is an error; of a longer one the first `bytes` are copied.
  if (!value || value->GetLength() < bytes)
  {
    throw DicomSeriesProblem(QuotedFileName(slice.file) + " cannot be read: its compressed data decode to " +
                             std::to_string(value ? std::uint32_t(value->GetLength()) : 0u) +
                             " bytes, where its header announces " + std::to_string(bytes));
  }
  std::memcpy(out, value->GetPointer(), bytes);
  return true;
}

} // namespace

bool DecodesDicomFrame(const tarvic::DicomHeader & h)
{
  const bool rle = h.transferSyntaxUid == RleLossless;
  const bool jpeg = h.transferSyntaxUid == JpegLosslessFirstOrder || h.transferSyntaxUid == Jpeg2000Lossless;
  const bool bits = h.bitsAllocated == 8 || h.bitsAllocated == 16 || (rle && h.bitsAllocated == 32);
  // ReadFrame joins all fragments into one stream, so a second frame would run into the first.
  return (rle || jpeg) && h.encapsulated && h.frames == 1 && h.fragments >= 1 && bits && !h.bigEndian;
}

const char * DecodeDicomFrame(const DicomSlice & slice, std::vector<char> & aside, unsigned int & bitsStored,
                              unsigned int & highBit)
{
  const tarvic::DicomHeader & h = slice.header;
  // The header's values stand unless DecodeWithCodec accepts the frame and replaces them.
  bitsStored = h.bitsStored;
  highBit = h.highBit;
  // The first factor is widened so that the product is formed in size_t; 512 x 512 samples of 16
  // bits take 524288 bytes.
  const std::size_t bytes = std::size_t(h.rows) * h.columns * h.samplesPerPixel * (h.bitsAllocated / 8);
  // Must stay the same sum as in ReadFrame, which writes that many bytes at `frame`.
  const std::size_t compressed = h.pixelDataLength + 8 * (h.fragments + 1);
  // The buffer grows but does not shrink. Growing may move it, so the pointers are taken
  // afterwards, and a pointer returned for one slice does not outlast the next call with the same
  // buffer.
  if (aside.size() < bytes + compressed)
  {
    aside.resize(bytes + compressed);
  }
  char * stored = aside.data();
  char * frame = stored + bytes;
  const std::size_t size = ReadFrame(slice, frame);
  if (h.transferSyntaxUid == RleLossless)
  {
    DicomRleLayout layout;
    layout.rows = h.rows;
    layout.columns = h.columns;
    layout.samplesPerPixel = h.samplesPerPixel;
    layout.bytesPerSample = h.bitsAllocated / 8;
    layout.planar = h.planarConfiguration == 1;
    const std::string problem = DecodeDicomRle(reinterpret_cast<const unsigned char *>(frame), size, layout, stored);
    if (!problem.empty())
    {
      throw DicomSeriesProblem(QuotedFileName(slice.file) + " cannot be read: " + problem);
    }
    return stored;
  }
  if (h.transferSyntaxUid == Jpeg2000Lossless)
  {
    gdcm::JPEG2000Codec codec;
    codec.SetNumberOfThreadsForDecompression(0); // the slices are decoded side by side instead
    return DecodeWithCodec(codec, slice, frame, size, stored, bytes, bitsStored, highBit) ? stored : nullptr;
  }
  DicomJpegLosslessLayout jpeg;
  jpeg.rows = h.rows;
  jpeg.columns = h.columns;
  jpeg.bitsStored = h.bitsStored;
  jpeg.bytesPerSample = h.bitsAllocated / 8;
  // Our decoder handles one component only. When it gives up it may have written some rows to
  // `stored`, but `frame` is unchanged, so the codec below can start again from the same bytes.
  if (h.samplesPerPixel == 1 && DecodeDicomJpegLossless(reinterpret_cast<const unsigned char *>(frame), size, jpeg, stored))
  {
    return stored;
  }
  gdcm::JPEGCodec codec;
  return DecodeWithCodec(codec, slice, frame, size, stored, bytes, bitsStored, highBit) ? stored : nullptr;
}

} // namespace orva
