/*
 * Reads the voxels of one data file piece by piece and turns a short or damaged file into a reason
 * text. Raw data is read here with plain file calls, while a compressed stream is decoded by
 * ReadCompressedStream, whose result CompressedStreamProblem then judges. Both routes push their
 * bytes through a VoxelValueAssembler, so values may already have reached the caller when a reason
 * is returned.
 */
#include "tarvicVoxelDataReading.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace tarvic
{
namespace imagecheck
{
namespace
{

/** Reads `layout.bytes` bytes of raw voxel data from `layout.start` into `values`. */
std::string ReadRawData(const VoxelDataLayout & layout, VoxelValueAssembler & values)
{
  std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(layout.dataFile.c_str(), "rb"), &std::fclose);
  if (!file || fseeko(file.get(), static_cast<off_t>(layout.start), SEEK_SET) != 0)
  {
    return "its voxel data cannot be read";
  }
  std::vector<unsigned char> piece(1 << 18);
  while (!values.Complete())
  {
    // Never asks past the promised end: of 300000 bytes, the first read wants 262144 and the
    // second 37856.
    const std::uint64_t left = layout.bytes - values.Taken();
    const std::size_t got = std::fread(piece.data(), 1,
                                       static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size())), file.get());
    // A short read is no failure yet, since the loop asks again; only a read of nothing ends it.
    if (got == 0)
    {
      return "it ends before its voxel data does: the header promises " + std::to_string(layout.bytes) +
             " bytes of voxel data from byte " + std::to_string(layout.start) + ", the file holds " +
             std::to_string(values.Taken());
    }
    values.Take(piece.data(), got);
  }
  return std::string();
}

} // namespace

std::string CompressedStreamProblem(const VoxelDataLayout & layout, const StreamReading & reading)
{
  const std::string where = layout.dataFile == layout.headerFile ? "" : "its data file \"" + layout.dataFile + "\": ";
  const std::string place = "byte " + std::to_string(layout.start + reading.consumed) + ": ";
  // Damage comes first, since a damaged stream may also decode to too few bytes and would then be
  // called merely short.
  if (!reading.damage.empty())
  {
    return where + place + "its compressed voxel data is damaged (" + reading.damage + ")";
  }
  const std::uint64_t wanted = layout.skip + layout.bytes;
  if (reading.decoded < wanted)
  {
    // A stream that ends within the skipped bytes holds no voxel data; the test keeps the unsigned
    // subtraction from wrapping.
    const std::uint64_t held = reading.decoded > layout.skip ? reading.decoded - layout.skip : 0;
    return where + "its compressed stream ends before its voxel data does: the header promises " +
           std::to_string(layout.bytes) + " bytes of voxel data, the stream holds " + std::to_string(held);
  }
  if (!reading.ended)
  {
    return where + place + "its compressed stream ends before its " +
           (reading.gzip ? "gzip trailer (CRC32 and length)" : "zlib trailer (Adler-32 check sum)") + " is complete";
  }
  return std::string();
}

std::string ReadLaidOutValues(const VoxelDataLayout & layout, const VoxelValues & values)
{
  if (layout.encoding == VoxelDataLayout::Encoding::Raw)
  {
    // Nothing to skip, as ReadRawData seeks to the voxels; a compressed stream has to be decoded
    // from its beginning and its first bytes dropped.
    VoxelValueAssembler assembler(0, layout.bytes, layout.valueBytes, layout.swapBytes, values);
    return ReadRawData(layout, assembler);
  }
  VoxelValueAssembler assembler(layout.skip, layout.bytes, layout.valueBytes, layout.swapBytes, values);
  const StreamReading reading = ReadCompressedStream(layout.dataFile, layout.start, layout.streamBytes,
                                                     [&assembler](const unsigned char * bytes, std::size_t count) {
                                                       assembler.Take(bytes, count);
                                                     });
  return CompressedStreamProblem(layout, reading);
}

} // namespace imagecheck
} // namespace tarvic
