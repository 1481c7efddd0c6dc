/*
 * Decompresses one block piece by piece and holds it to the compressed and decompressed sizes
 * given for it. The constructor picks a stream for the compressor; each Read passes through the
 * shared Stream::Read to that stream's Produce, which fetches compressed bytes with NextChunk.
 * Zlib and xz decode as they go, while LZ4 decodes the whole block at the first Read. A mismatch
 * is thrown as MeshFileDamage. The end of the block is checked only in the Read that reaches its
 * full size, so a caller must read that far to learn of surplus data.
 */
#include "tarvicCompressedBlock.h"

#include "tarvicMeshFileDamage.h"

#include <lz4.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

namespace tarvic::meshfile
{
namespace
{

constexpr std::size_t InputChunk = 64 * 1024;

/** An xz decoder that needs more is damaged: VTK writes its blocks with a dictionary of a few MB. */
constexpr std::uint64_t LzmaMemoryLimit = 64 << 20;

/** The most an LZ4 block holds decompressed: LZ4 gives at most 255 bytes per byte, and VTK's
 *  blocks are far smaller than this. */
constexpr std::uint64_t LargestLz4Block = 64 << 20;

} // namespace

/** What every kind of block shares: the compressed bytes read in chunks, the size to give. */
class CompressedBlock::Stream
{
public:
  Stream(std::uint64_t compressed, std::uint64_t size, Input input, const std::string & name)
    : m_Left(compressed)
    , m_Size(size)
    , m_Input(std::move(input))
    , m_Name(name)
  {
  }
  virtual ~Stream() = default;

  /** Up to `count` bytes of the block, and at its end the check that the stream ends there. */
  std::size_t Read(unsigned char * out, std::size_t count)
  {
    // Never asks for more than the block still owes: with 80 of 100 bytes given, a request for 50
    // becomes 20. Producing less than this therefore means the stream is too short, not that the
    // caller asked for too much.
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_Size - m_Given));
    const std::size_t produced = Produce(out, count);
    m_Given += produced;
    if (produced < count)
    {
      Damage("decompresses to " + std::to_string(m_Given) + " bytes, not the " + std::to_string(m_Size) +
             " its header gives");
    }
    // The end is checked once; later calls ask for 0 bytes and return 0. A block of size 0 is
    // checked at its first Read.
    if (m_Given == m_Size && !m_Ended)
    {
      m_Ended = true;
      End();
    }
    return produced;
  }

protected:
  [[noreturn]] void Damage(const std::string & problem) const { throw MeshFileDamage(m_Name + " " + problem); }

  /** The next chunk of compressed bytes into `m_Chunk`: how many (0 when the block has no more). */
  std::size_t NextChunk()
  {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(InputChunk, m_Left));
    m_Chunk.resize(want);
    const std::size_t got = want > 0 ? m_Input(m_Chunk.data(), want) : 0;
    // The input gives fewer bytes than asked only when the file itself runs out.
    if (got < want)
    {
      Damage("ends with the file");
    }
    m_Left -= got;
    return got;
  }

  /** Decompresses up to `count` bytes; fewer only where the stream ends. */
  virtual std::size_t Produce(unsigned char * out, std::size_t count) = 0;
  /** Checks that the stream ends after the block's size, with its compressed bytes. */
  virtual void End() = 0;

  // Compressed bytes not yet fetched. Those waiting in m_Chunk are already taken off, so a block
  // is used up only when this and the decoder's avail_in are both 0.
  std::uint64_t m_Left;
  std::uint64_t m_Size;
  std::vector<unsigned char> m_Chunk;

private:
  std::uint64_t m_Given = 0;
  bool m_Ended = false;
  Input m_Input;
  std::string m_Name;
};

class CompressedBlock::ZLibStream : public CompressedBlock::Stream
{
public:
  using Stream::Stream;
  ~ZLibStream() override
  {
    if (m_Open)
    {
      inflateEnd(&m_Zlib);
    }
  }

private:
  int Inflate(unsigned char * out, std::size_t count)
  {
    if (!m_Open)
    {
      m_Open = inflateInit(&m_Zlib) == Z_OK;
      if (!m_Open)
      {
        Damage("cannot be inflated");
      }
    }
    // A new chunk is fetched only when the last one is used up, because next_in points into
    // m_Chunk, which NextChunk overwrites.
    if (m_Zlib.avail_in == 0 && m_Left > 0)
    {
      m_Zlib.avail_in = static_cast<uInt>(NextChunk());
      m_Zlib.next_in = m_Chunk.data();
    }
    m_Zlib.next_out = out;
    m_Zlib.avail_out = static_cast<uInt>(count);
    return inflate(&m_Zlib, Z_NO_FLUSH);
  }

  std::size_t Produce(unsigned char * out, std::size_t count) override
  {
    std::size_t produced = 0;
    while (produced < count)
    {
      const int result = Inflate(out + produced, count - produced);
      // avail_out counts what is still free up to `count`, so the difference is the total so far:
      // with count 10 and 2 bytes free, 8 are produced.
      produced = count - m_Zlib.avail_out;
      if (result == Z_STREAM_END)
      {
        break;
      }
      // Z_BUF_ERROR means that no progress was possible. With output still to fill, the compressed
      // bytes have run out before the stream's end, and this also keeps the loop from spinning.
      if (result != Z_OK && !(result == Z_BUF_ERROR && produced == count))
      {
        Damage("is damaged (" + std::string(m_Zlib.msg ? m_Zlib.msg : "its stream ends early") + ")");
      }
    }
    return produced;
  }

  // Offers the decoder one spare byte, which a stream of the right size leaves unwritten. The loop
  // is needed because the checksum after the data may lie in a later chunk.
  void End() override
  {
    unsigned char extra = 0;
    while (true)
    {
      const int result = Inflate(&extra, 1);
      if (m_Zlib.avail_out == 0)
      {
        Damage("decompresses to more than the " + std::to_string(m_Size) + " bytes its header gives");
      }
      if (result == Z_STREAM_END)
      {
        break;
      }
      if (result != Z_OK)
      {
        Damage("is damaged (" + std::string(m_Zlib.msg ? m_Zlib.msg : "its stream does not end") + ")");
      }
    }
    if (m_Left > 0 || m_Zlib.avail_in > 0)
    {
      Damage("has bytes after the end of its stream");
    }
  }

  z_stream m_Zlib{};
  bool m_Open = false;
};

class CompressedBlock::LzmaStream : public CompressedBlock::Stream
{
public:
  using Stream::Stream;
  // Needs no test of m_Open: lzma_end accepts a stream that was only initialised.
  ~LzmaStream() override { lzma_end(&m_Lzma); }

private:
  lzma_ret Decode(unsigned char * out, std::size_t count)
  {
    if (!m_Open)
    {
      // Without the flag for concatenated streams the decoder stops after the first one, and End
      // refuses whatever follows. Passing the memory limit comes back from lzma_code as an error.
      m_Open = lzma_stream_decoder(&m_Lzma, LzmaMemoryLimit, 0) == LZMA_OK;
      if (!m_Open)
      {
        Damage("cannot be decompressed");
      }
    }
    if (m_Lzma.avail_in == 0 && m_Left > 0)
    {
      m_Lzma.avail_in = NextChunk();
      m_Lzma.next_in = m_Chunk.data();
    }
    m_Lzma.next_out = out;
    m_Lzma.avail_out = count;
    // LZMA_FINISH tells the decoder that no input follows the current chunk, so m_Left must be
    // read after NextChunk has lowered it. A cut stream then ends in LZMA_BUF_ERROR instead of
    // looping.
    return lzma_code(&m_Lzma, m_Left == 0 ? LZMA_FINISH : LZMA_RUN);
  }

  std::size_t Produce(unsigned char * out, std::size_t count) override
  {
    std::size_t produced = 0;
    while (produced < count)
    {
      const lzma_ret result = Decode(out + produced, count - produced);
      produced = count - m_Lzma.avail_out;
      if (result == LZMA_STREAM_END)
      {
        break;
      }
      if (result != LZMA_OK)
      {
        Damage("is damaged (an xz stream that does not decode)");
      }
    }
    return produced;
  }

  // Works as for zlib: the xz index and footer come after the data and are read here, with one
  // spare byte to catch surplus output.
  void End() override
  {
    unsigned char extra = 0;
    while (true)
    {
      const lzma_ret result = Decode(&extra, 1);
      if (m_Lzma.avail_out == 0)
      {
        Damage("decompresses to more than the " + std::to_string(m_Size) + " bytes its header gives");
      }
      if (result == LZMA_STREAM_END)
      {
        break;
      }
      if (result != LZMA_OK)
      {
        Damage("is damaged (its xz stream does not end)");
      }
    }
    if (m_Left > 0 || m_Lzma.avail_in > 0)
    {
      Damage("has bytes after the end of its stream");
    }
  }

  lzma_stream m_Lzma = LZMA_STREAM_INIT;
  bool m_Open = false;
};

// An LZ4 block carries neither its decompressed size nor an end mark, so it is decoded in one call
// into m_Block, and Produce hands out copies from there.
class CompressedBlock::Lz4Block : public CompressedBlock::Stream
{
public:
  using Stream::Stream;

private:
  std::size_t Produce(unsigned char * out, std::size_t count) override
  {
    if (!m_Decoded)
    {
      Decode();
    }
    const std::size_t taken = std::min(count, m_Block.size() - m_At);
    std::copy_n(m_Block.begin() + static_cast<std::ptrdiff_t>(m_At), taken, out);
    m_At += taken;
    return taken;
  }

  void Decode()
  {
    m_Decoded = true;
    const std::uint64_t compressed = m_Left;
    std::uint64_t most = 0;
    // Checked before anything is read or allocated: 10 compressed bytes allow at most 10 * 255 +
    // 64 = 2614. The last two limits also keep both sizes within the int that LZ4 takes.
    if (__builtin_mul_overflow(compressed, 255, &most) || m_Size > most + 64 || m_Size > LargestLz4Block ||
        compressed > static_cast<std::uint64_t>(LZ4_MAX_INPUT_SIZE))
    {
      Damage("of " + std::to_string(compressed) + " bytes cannot decompress to the " + std::to_string(m_Size) +
             " its header gives");
    }
    std::vector<unsigned char> input;
    while (m_Left > 0)
    {
      const std::size_t got = NextChunk();
      input.insert(input.end(), m_Chunk.begin(), m_Chunk.begin() + static_cast<std::ptrdiff_t>(got));
    }
    m_Block.resize(static_cast<std::size_t>(m_Size));
    const int decoded = LZ4_decompress_safe(reinterpret_cast<const char *>(input.data()),
                                            reinterpret_cast<char *>(m_Block.data()), static_cast<int>(input.size()),
                                            static_cast<int>(m_Block.size()));
    // A negative result is malformed input; a smaller one is a block that decodes cleanly but
    // falls short of its size.
    if (decoded < 0 || static_cast<std::uint64_t>(decoded) != m_Size)
    {
      Damage("is damaged (an LZ4 block that does not decode to the " + std::to_string(m_Size) + " bytes its header gives)");
    }
  }

  // Nothing is left to check: Decode has used all the compressed bytes and compared the exact
  // size.
  void End() override {}

  bool m_Decoded = false;
  std::vector<unsigned char> m_Block;
  std::size_t m_At = 0;
};

CompressedBlock::CompressedBlock(BlockCompressor compressor, std::uint64_t compressed, std::uint64_t size, Input input,
                                 const std::string & name)
{
  // A new compressor needs its case here, since Read uses m_Stream without testing it.
  switch (compressor)
  {
    case BlockCompressor::ZLib:
      m_Stream = std::make_unique<ZLibStream>(compressed, size, std::move(input), name);
      break;
    case BlockCompressor::Lz4:
      m_Stream = std::make_unique<Lz4Block>(compressed, size, std::move(input), name);
      break;
    case BlockCompressor::Lzma:
      m_Stream = std::make_unique<LzmaStream>(compressed, size, std::move(input), name);
      break;
  }
}

// Defined here because destroying m_Stream needs the complete Stream class.
CompressedBlock::~CompressedBlock() = default;

std::size_t CompressedBlock::Read(unsigned char * out, std::size_t count)
{
  return m_Stream->Read(out, count);
}

} // namespace tarvic::meshfile
