/*
 * Packs a string into one zlib or gzip stream and unpacks such a stream from any position inside a
 * larger string. Both directions get their wrapping from WindowBits, so InflateBytes reads what
 * DeflateBytes wrote if given the same StreamWrapping. Decompressing reports trouble in its
 * result, while compressing throws.
 */
#include "tarvicCompressedBytes.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace tarvic::testing
{
namespace
{

// zlib reads the wrapping out of this number: 15 is a 32 KB window with zlib wrapping, and 16
// more, so 31, asks for gzip.
int WindowBits(StreamWrapping wrapping)
{
  return wrapping == StreamWrapping::Gzip ? 15 + 16 : 15;
}

} // namespace

InflatedBytes InflateBytes(const std::string & compressed, std::size_t start, StreamWrapping wrapping, std::size_t limit)
{
  InflatedBytes result;
  z_stream stream{};
  if (inflateInit2(&stream, WindowBits(wrapping)) != Z_OK)
  {
    result.problem = "zlib cannot start";
    return result;
  }
  // A start past the end becomes the end, so the subtraction below cannot wrap around.
  start = std::min(start, compressed.size());
  stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data() + start));
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(compressed.size() - start, 1u << 30));
  char piece[1 << 16];
  int status = Z_OK;
  while (status == Z_OK)
  {
    stream.next_out = reinterpret_cast<Bytef *>(piece);
    stream.avail_out = sizeof(piece);
    status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = sizeof(piece) - stream.avail_out;
    // With a limit of 100000, the first full piece adds 65536 bytes and the second only 34464; the
    // inner min keeps the subtraction from passing below zero.
    result.bytes.append(piece, std::min(produced, limit - std::min(limit, result.bytes.size())));
    if (result.bytes.size() >= limit && status == Z_OK)
    {
      result.problem = "it decompresses to more than " + std::to_string(limit) + " bytes";
      break;
    }
    if (status == Z_BUF_ERROR && stream.avail_in == 0)
    {
      result.problem = "the stream ends before its end";
    }
  }
  if (status == Z_STREAM_END)
  {
    result.whole = true;
  }
  else if (result.problem.empty())
  {
    result.problem = stream.msg != nullptr ? stream.msg : "zlib error " + std::to_string(status);
  }
  result.used = static_cast<std::size_t>(stream.total_in);
  inflateEnd(&stream);
  return result;
}

std::string DeflateBytes(const std::string & plain, StreamWrapping wrapping)
{
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, WindowBits(wrapping), 8, Z_DEFAULT_STRATEGY) != Z_OK)
  {
    throw std::runtime_error("zlib cannot start compressing");
  }
  // deflateBound is the most the stream can need, so a single deflate call with Z_FINISH can
  // complete it.
  std::string out(deflateBound(&stream, static_cast<uLong>(plain.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.data()));
  stream.avail_in = static_cast<uInt>(plain.size());
  stream.next_out = reinterpret_cast<Bytef *>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  // Freed before the status is looked at, so that the throw below leaks nothing.
  deflateEnd(&stream);
  if (status != Z_STREAM_END)
  {
    throw std::runtime_error("zlib cannot compress");
  }
  return out;
}

} // namespace tarvic::testing
