#include "tarvicCompressedStream.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace tarvic
{
namespace imagecheck
{
namespace
{

/** Bytes read from the file, and decoded, at a time: buffers that are neither cleared nor larger
 *  than the cache, since most streams checked are small and each check makes its own. */
constexpr std::size_t ChunkBytes = 1 << 16;

struct FileCloser
{
  void operator()(FILE * file) const { std::fclose(file); }
};

/** One zlib inflater, ended when it goes. */
class Inflater
{
public:
  Inflater()
  {
    m_Stream.zalloc = Z_NULL;
    m_Stream.zfree = Z_NULL;
    m_Stream.opaque = Z_NULL;
    // 15 + 32: the largest window, and the gzip or zlib header recognised by itself.
    m_Ready = inflateInit2(&m_Stream, 15 + 32) == Z_OK;
  }
  ~Inflater()
  {
    if (m_Ready)
    {
      inflateEnd(&m_Stream);
    }
  }
  Inflater(const Inflater &) = delete;
  Inflater & operator=(const Inflater &) = delete;

  bool Ready() const { return m_Ready; }
  z_stream & Stream() { return m_Stream; }

private:
  z_stream m_Stream{};
  bool m_Ready = false;
};

} // namespace

StreamReading ReadCompressedStream(const std::string & path, std::uint64_t start, std::uint64_t streamBytes,
                                   const DecodedBytes & decoded)
{
  StreamReading reading;
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file || fseeko(file.get(), static_cast<off_t>(start), SEEK_SET) != 0)
  {
    reading.damage = "the file cannot be read";
    return reading;
  }
  Inflater inflater;
  if (!inflater.Ready())
  {
    reading.damage = "no memory to decompress it";
    return reading;
  }
  z_stream & z = inflater.Stream();
  const std::unique_ptr<unsigned char[]> input(new unsigned char[ChunkBytes]);
  const std::unique_ptr<unsigned char[]> output(new unsigned char[ChunkBytes]);
  std::uint64_t left = streamBytes > 0 ? streamBytes : UINT64_MAX;
  z.avail_in = 0;
  while (true)
  {
    if (z.avail_in == 0)
    {
      const std::size_t wanted = left < ChunkBytes ? static_cast<std::size_t>(left) : ChunkBytes;
      const std::size_t got = wanted > 0 ? std::fread(input.get(), 1, wanted, file.get()) : 0;
      if (got == 0)
      {
        return reading; // the input ended inside the stream (or right after a member)
      }
      if (reading.consumed == 0)
      {
        reading.gzip = got >= 2 && input[0] == 0x1f && input[1] == 0x8b;
      }
      left -= got;
      reading.consumed += got;
      z.next_in = input.get();
      z.avail_in = static_cast<uInt>(got);
    }
    z.next_out = output.get();
    z.avail_out = static_cast<uInt>(ChunkBytes);
    const int status = inflate(&z, Z_NO_FLUSH);
    const std::size_t produced = ChunkBytes - z.avail_out;
    reading.decoded += produced;
    if (decoded && produced > 0)
    {
      decoded(output.get(), produced);
    }
    if (status == Z_STREAM_END)
    {
      reading.ended = true;
      // Another gzip member may follow, as concatenated gzip files have.
      if (z.avail_in == 0)
      {
        const int next = left > 0 ? std::fgetc(file.get()) : EOF;
        if (next == EOF || next != 0x1f)
        {
          return reading; // the end, or bytes after the stream that are no gzip member
        }
        std::ungetc(next, file.get());
      }
      else if (z.next_in[0] != 0x1f)
      {
        return reading;
      }
      if (inflateReset(&z) != Z_OK)
      {
        return reading;
      }
      reading.ended = false;
      continue;
    }
    if (status != Z_OK && status != Z_BUF_ERROR)
    {
      reading.damage = z.msg ? z.msg : "zlib status " + std::to_string(status);
      reading.consumed -= z.avail_in;
      return reading;
    }
  }
}

} // namespace imagecheck
} // namespace tarvic
