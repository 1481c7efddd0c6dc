#ifndef tarvicCompressedBlock_h
#define tarvicCompressedBlock_h

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tarvic::meshfile
{

/** The compressors of VTK's XML writers, each of which compresses the blocks of a data array one by
 *  one: vtkZLibDataCompressor (zlib streams), vtkLZ4DataCompressor (LZ4 blocks) and
 *  vtkLZMADataCompressor (xz streams). */
enum class BlockCompressor
{
  ZLib,
  Lz4,
  Lzma
};

/** One compressed block of a VTK XML data array, decompressed as it is read: its `compressed`
 *  bytes come from `input` and must give exactly `size` bytes, with the stream ending there. A
 *  zlib or xz block is decompressed through small buffers; an LZ4 block, which decompresses only
 *  whole, is held whole (its size bounded by what LZ4 can give from its bytes and by 64 MB). Throws
 *  MeshFileDamage with `name` ("compressed block 3") and the problem. */
class CompressedBlock
{
public:
  /** Takes up to `count` compressed bytes into `out`: the number taken, fewer only where the file
   *  ends. */
  using Input = std::function<std::size_t(unsigned char * out, std::size_t count)>;

  CompressedBlock(BlockCompressor compressor, std::uint64_t compressed, std::uint64_t size, Input input,
                  const std::string & name);
  ~CompressedBlock();
  CompressedBlock(const CompressedBlock &) = delete;
  CompressedBlock & operator=(const CompressedBlock &) = delete;

  /** Takes up to `count` decompressed bytes (fewer only after the last). */
  std::size_t Read(unsigned char * out, std::size_t count);

private:
  class Stream;
  class ZLibStream;
  class LzmaStream;
  class Lz4Block;
  std::unique_ptr<Stream> m_Stream;
};

} // namespace tarvic::meshfile

#endif
