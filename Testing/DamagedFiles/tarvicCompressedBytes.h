#ifndef tarvicCompressedBytes_h
#define tarvicCompressedBytes_h

#include <cstddef>
#include <string>

namespace tarvic::testing
{

/** The wrapping of a deflate stream: gzip (.nii.gz, NRRD) or zlib (MetaImage). */
enum class StreamWrapping
{
  Gzip,
  Zlib
};

/** What a compressed stream gave. */
struct InflatedBytes
{
  std::string bytes;    ///< what it decompressed to, up to the limit
  bool whole = false;   ///< it reached its end, its check sum and length (gzip) as they should be
  std::string problem;  ///< why it is not whole
  std::size_t used = 0; ///< the compressed bytes it took, from its start
};

/** Decompresses the stream that begins at byte `start` of `compressed`, at most `limit` bytes. */
InflatedBytes InflateBytes(const std::string & compressed, std::size_t start, StreamWrapping wrapping, std::size_t limit);

/** Compresses `plain` into one whole stream. */
std::string DeflateBytes(const std::string & plain, StreamWrapping wrapping);

} // namespace tarvic::testing

#endif
