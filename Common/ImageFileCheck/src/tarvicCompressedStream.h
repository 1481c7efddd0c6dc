#ifndef tarvicCompressedStream_h
#define tarvicCompressedStream_h

#include <cstdint>
#include <functional>
#include <string>

namespace tarvic
{
namespace imagecheck
{

/** What decompressing a gzip or zlib stream through to its end found. */
struct StreamReading
{
  std::uint64_t decoded = 0;  ///< bytes the stream gave
  std::uint64_t consumed = 0; ///< bytes of the file read into the stream (from its start)
  bool gzip = false;          ///< a gzip stream (with its CRC32 and length), rather than a zlib one
  bool ended = false;         ///< the stream came to its proper end (and its check sums agreed)
  std::string damage;         ///< why the stream could not be decoded, when it could not
};

/** Takes the decompressed bytes of a stream, piece by piece, in order. */
using DecodedBytes = std::function<void(const unsigned char * bytes, std::size_t count)>;

/** Decompresses the gzip or zlib stream that begins at byte `start` of `path` (taking at most
 *  `streamBytes` bytes when that is above 0), and the gzip members that follow it, into a small
 *  buffer that is reused: the cost is the time to decompress, never the memory of the data. Every
 *  piece decoded goes to `decoded` when one is given. */
StreamReading ReadCompressedStream(const std::string & path, std::uint64_t start, std::uint64_t streamBytes,
                                   const DecodedBytes & decoded = nullptr);

} // namespace imagecheck
} // namespace tarvic

#endif
