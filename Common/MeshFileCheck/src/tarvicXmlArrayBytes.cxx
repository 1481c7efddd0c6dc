/*
 * Streams the bytes of one binary array out of a file, undoing base64 and compression on the way.
 * The constructor reads the header, which gives the array's size and, when compressed, the size of
 * each block; Read then hands out the data piece by piece, opening blocks as it reaches them.
 * Header words, plain data and compressed blocks all draw on ReadEncoded, so they share the file
 * position and the base64 group in m_Group and must be read strictly in order.
 */
#include "tarvicXmlArrayBytes.h"

#include "tarvicMeshFileDamage.h"

#include <algorithm>

namespace tarvic::meshfile
{
namespace
{

/** The most compressed blocks an array may have: VTK's writers make blocks of 32 kB, so this is
 *  32 GB of data, and the sizes of the blocks, which are held, take at most 8 MB. */
constexpr std::uint64_t MostBlocks = 1 << 20;

/** The value of a base64 character, -1 for "=", -2 for anything else. */
int Base64Value(int c)
{
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return c == '=' ? -1 : -2;
}

} // namespace

XmlArrayBytes::XmlArrayBytes(const std::string & path, std::uint64_t start, bool base64, const XmlBinaryLayout & layout,
                             const std::string & array)
  : m_File(path)
  , m_Base64(base64)
  , m_Layout(layout)
  , m_Array(array)
{
  m_File.Seek(start);
  ReadHeader();
}

void XmlArrayBytes::Damage(const std::string & problem) const
{
  throw MeshFileDamage(m_Array + ": " + problem);
}

// An upper bound, as it counts to the end of the file and not of the array. With 10 characters
// left and 1 decoded byte not yet given, it is 10 / 4 * 3 + 1 = 7.
std::uint64_t XmlArrayBytes::EncodedLeft() const
{
  const std::uint64_t left = m_File.Size() - m_File.Position();
  return m_Base64 ? left / 4 * 3 + static_cast<std::uint64_t>(m_GroupBytes - m_GroupTaken) : left;
}

// Returns fewer than `count` bytes when a raw file ends or a padded base64 run does; callers have
// to compare the two.
std::size_t XmlArrayBytes::ReadEncoded(unsigned char * out, std::size_t count)
{
  if (!m_Base64)
  {
    return m_File.Read(reinterpret_cast<char *>(out), count);
  }
  std::size_t taken = 0;
  while (taken < count)
  {
    // Four characters are decoded only once the last group is used up, so a read may stop inside a
    // group and the next one goes on from there.
    if (m_GroupTaken == m_GroupBytes)
    {
      if (m_RunEnded)
      {
        break; // a group with padding ends its run
      }
      int values[4];
      const std::uint64_t at = m_File.Position();
      for (int & value : values)
      {
        const int c = m_File.Get();
        if (c < 0)
        {
          Damage("byte " + std::to_string(at) + ": the file ends inside its base64 data");
        }
        value = Base64Value(c);
        if (value == -2)
        {
          Damage("byte " + std::to_string(m_File.Position() - 1) + ": a character that is not base64 inside its data");
        }
      }
      // Padding may fill the last place or the last two: "TQ==" and "TWE=" pass, "T===" and "TQ=E"
      // do not.
      if (values[0] < 0 || values[1] < 0 || (values[2] < 0 && values[3] >= 0))
      {
        Damage("byte " + std::to_string(at) + ": \"=\" inside a group of its base64 data");
      }
      // "TWFu" has the values 19, 22, 5 and 46, which give the bytes 77, 97 and 110. std::max
      // turns the -1 of padding into zero bits.
      m_Group[0] = static_cast<unsigned char>(values[0] << 2 | values[1] >> 4);
      m_Group[1] = static_cast<unsigned char>((values[1] & 15) << 4 | std::max(values[2], 0) >> 2);
      m_Group[2] = static_cast<unsigned char>((std::max(values[2], 0) & 3) << 6 | std::max(values[3], 0));
      m_GroupBytes = values[2] < 0 ? 1 : values[3] < 0 ? 2 : 3;
      m_RunEnded = m_GroupBytes < 3;
      m_GroupTaken = 0;
    }
    out[taken++] = m_Group[m_GroupTaken++];
  }
  return taken;
}

// Drops what is left of the current group and lets ReadEncoded start on a new one, even after
// padding.
void XmlArrayBytes::EndRun()
{
  m_GroupBytes = 0;
  m_GroupTaken = 0;
  m_RunEnded = false;
}

// Needs headerBytes to be at most 8, the room in `bytes`.
std::uint64_t XmlArrayBytes::HeaderWord()
{
  unsigned char bytes[8];
  const std::uint64_t at = m_File.Position();
  if (ReadEncoded(bytes, m_Layout.headerBytes) < m_Layout.headerBytes)
  {
    Damage("byte " + std::to_string(at) + ": the file ends inside the header of its data");
  }
  std::uint64_t word = 0;
  for (std::uint64_t k = 0; k < m_Layout.headerBytes; ++k)
  {
    // Picks the most significant byte first in either order: the little-endian bytes 0, 1, 0, 0
    // are read from the back and give 256.
    const std::uint64_t byte = bytes[m_Layout.bigEndian ? k : m_Layout.headerBytes - 1 - k];
    word = word << 8 | byte;
  }
  return word;
}

void XmlArrayBytes::ReadHeader()
{
  const std::uint64_t at = m_File.Position();
  if (!m_Layout.compressed)
  {
    // No EndRun follows here, because header and data share one base64 run: after a 4-byte header,
    // the second group still holds the first 2 bytes of data.
    m_Size = HeaderWord();
    if (m_Size > EncodedLeft())
    {
      Damage("byte " + std::to_string(at) + ": its header gives " + std::to_string(m_Size) + " bytes, more than the " +
             std::to_string(EncodedLeft()) + " the file holds after it");
    }
    return;
  }
  // The number of blocks, the size of a block, the size of the last block (0: a whole one), then
  // the compressed size of each block.
  const std::uint64_t blocks = HeaderWord();
  m_BlockSize = HeaderWord();
  m_LastBlockSize = HeaderWord();
  // Dividing avoids the overflow that blocks * headerBytes could have, and the test precedes the
  // loop that stores a size for each block.
  if (blocks > EncodedLeft() / m_Layout.headerBytes || blocks > MostBlocks)
  {
    Damage("byte " + std::to_string(at) + ": its header counts " + std::to_string(blocks) +
           " compressed blocks, more than " +
           (blocks > MostBlocks ? "the " + std::to_string(MostBlocks) + " an array has" : "the file can hold the sizes of"));
  }
  if (blocks > 0 && (m_BlockSize == 0 || m_LastBlockSize > m_BlockSize))
  {
    Damage("byte " + std::to_string(at) + ": its header gives blocks of " + std::to_string(m_BlockSize) +
           " bytes and a last block of " + std::to_string(m_LastBlockSize));
  }
  std::uint64_t compressed = 0;
  for (std::uint64_t k = 0; k < blocks; ++k)
  {
    m_BlockSizes.push_back(HeaderWord());
    compressed += m_BlockSizes.back();
    // An unsigned sum smaller than the number just added has wrapped past 64 bits.
    if (m_BlockSizes.back() == 0 || compressed < m_BlockSizes.back())
    {
      Damage("byte " + std::to_string(at) + ": block " + std::to_string(k) + " of its compressed data has a size of " +
             std::to_string(m_BlockSizes.back()));
    }
  }
  EndRun(); // the header is a base64 run of its own
  if (compressed > EncodedLeft())
  {
    Damage("byte " + std::to_string(at) + ": its header gives " + std::to_string(compressed) +
           " compressed bytes, more than the " + std::to_string(EncodedLeft()) + " the file holds after it");
  }
  if (blocks > 0)
  {
    const std::uint64_t last = m_LastBlockSize > 0 ? m_LastBlockSize : m_BlockSize;
    // 3 blocks of 32768 bytes with a last one of 1000 give 2 * 32768 + 1000 = 66536 bytes; with a
    // last size of 0 they give 98304.
    if (__builtin_mul_overflow(blocks - 1, m_BlockSize, &m_Size) || __builtin_add_overflow(m_Size, last, &m_Size))
    {
      Damage("byte " + std::to_string(at) + ": its header gives more bytes than 64 bits count");
    }
  }
}

// Opens the next block in file order; false when none is left. The callback keeps `this`, so the
// object must stay where it is while m_Current is in use.
bool XmlArrayBytes::NextBlock()
{
  if (m_Block == m_BlockSizes.size())
  {
    return false;
  }
  const bool last = m_Block + 1 == m_BlockSizes.size();
  // Counts uncompressed bytes, unlike m_BlockSizes.
  m_CurrentLeft = last && m_LastBlockSize > 0 ? m_LastBlockSize : m_BlockSize;
  m_Current = std::make_unique<CompressedBlock>(
    m_Layout.compressor, m_BlockSizes[m_Block], m_CurrentLeft,
    [this](unsigned char * out, std::size_t count) { return ReadEncoded(out, count); },
    m_Array + ": compressed block " + std::to_string(m_Block));
  ++m_Block;
  return true;
}

std::size_t XmlArrayBytes::Read(unsigned char * out, std::size_t count)
{
  // Capped at what the array still has, so a caller gets fewer bytes than asked, or 0, only at its
  // end; data that stops sooner throws.
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_Size - m_Given));
  if (!m_Layout.compressed)
  {
    const std::uint64_t at = m_File.Position();
    const std::size_t taken = ReadEncoded(out, count);
    if (taken < count)
    {
      Damage("byte " + std::to_string(at) + ": its data ends before the " + std::to_string(m_Size) +
             " bytes its header gives");
    }
    m_Given += taken;
    return taken;
  }
  std::size_t taken = 0;
  // A read may span blocks: 40000 bytes from blocks of 32768 take all of the first and 7232 of the
  // second, whose other bytes wait for the next call.
  while (taken < count && (m_CurrentLeft > 0 || NextBlock()))
  {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count - taken, m_CurrentLeft));
    const std::size_t got = m_Current->Read(out + taken, want);
    taken += got;
    m_CurrentLeft -= got;
  }
  m_Given += taken;
  if (taken < count)
  {
    Damage("its compressed data ends before the " + std::to_string(m_Size) + " bytes its header gives");
  }
  return taken;
}

} // namespace tarvic::meshfile
