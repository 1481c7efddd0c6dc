/*
 * Turns bytes that arrive in pieces of any length into batches of whole voxel values in this
 * machine's byte order. Take drops the bytes to skip, then passes whole aligned values on where
 * they lie or gathers bytes in m_Batch, which HandOn swaps if needed and gives to the callback.
 */
#include "tarvicVoxelValueAssembler.h"

#include <algorithm>
#include <cstring>

namespace tarvic
{
namespace
{

constexpr std::size_t BatchBytes = 1 << 18;

// Copies each word out and back with memcpy, so the bytes need not be aligned for TWord.
template <typename TWord, typename TSwap>
void SwapEach(unsigned char * bytes, std::size_t count, TSwap swap)
{
  for (std::size_t i = 0; i < count; ++i)
  {
    TWord word;
    std::memcpy(&word, bytes + i * sizeof(TWord), sizeof(TWord));
    word = swap(word);
    std::memcpy(bytes + i * sizeof(TWord), &word, sizeof(TWord));
  }
}

void SwapBytes(unsigned char * bytes, std::size_t count, std::size_t valueBytes)
{
  switch (valueBytes)
  {
    case 2:
      return SwapEach<std::uint16_t>(bytes, count, [](std::uint16_t w) { return __builtin_bswap16(w); });
    case 4:
      return SwapEach<std::uint32_t>(bytes, count, [](std::uint32_t w) { return __builtin_bswap32(w); });
    case 8:
      return SwapEach<std::uint64_t>(bytes, count, [](std::uint64_t w) { return __builtin_bswap64(w); });
    default:
      return;
  }
}

} // namespace

// A value size of 0 counts as 1, as it is divided by. The capacity is a whole number of values, so
// a full batch splits none: 262144 bytes for 8-byte values, 262143 for 3-byte ones.
VoxelValueAssembler::VoxelValueAssembler(std::uint64_t skip, std::uint64_t bytes, std::size_t valueBytes, bool swapBytes,
                                         const VoxelValues & values)
  : m_Skip(skip)
  , m_Bytes(bytes)
  , m_ValueBytes(std::max<std::size_t>(valueBytes, 1))
  , m_SwapBytes(swapBytes && valueBytes > 1)
  , m_Values(values)
  , m_Batch(BatchBytes / sizeof(std::uint64_t))
  , m_Capacity(BatchBytes / m_ValueBytes * m_ValueBytes)
{
}

void VoxelValueAssembler::Take(const unsigned char * data, std::size_t count)
{
  unsigned char * batch = reinterpret_cast<unsigned char *>(m_Batch.data());
  while (count > 0 && !Complete())
  {
    if (m_Skip > 0)
    {
      const std::size_t skipped = static_cast<std::size_t>(std::min<std::uint64_t>(m_Skip, count));
      m_Skip -= skipped;
      data += skipped;
      count -= skipped;
      continue;
    }
    const std::size_t left = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_Bytes - m_Taken));
    // Passing on in place needs an empty batch, or values would overtake those waiting there. Of
    // 10 bytes of 4-byte values, 8 go on here and 2 into the batch on the next turn.
    if (m_Filled == 0 && !m_SwapBytes && reinterpret_cast<std::uintptr_t>(data) % m_ValueBytes == 0 && left >= m_ValueBytes)
    {
      // Whole values where they lie, as most pieces of a stream come.
      const std::size_t whole = left / m_ValueBytes * m_ValueBytes;
      m_Values(data, whole / m_ValueBytes);
      m_Taken += whole;
      data += whole;
      count -= whole;
      continue;
    }
    const std::size_t piece = std::min(left, m_Capacity - m_Filled);
    std::memcpy(batch + m_Filled, data, piece);
    m_Filled += piece;
    m_Taken += piece;
    data += piece;
    count -= piece;
    // The last batch goes out as soon as the promised bytes are in, full or not, since no later
    // call would flush it.
    if (m_Filled == m_Capacity || Complete())
    {
      HandOn();
    }
  }
}

void VoxelValueAssembler::HandOn()
{
  unsigned char * batch = reinterpret_cast<unsigned char *>(m_Batch.data());
  const std::size_t values = m_Filled / m_ValueBytes;
  if (m_SwapBytes)
  {
    SwapBytes(batch, values, m_ValueBytes);
  }
  if (values > 0)
  {
    m_Values(batch, values);
  }
  // Only the end of data that is no whole number of values leaves bytes behind; they are no value.
  m_Filled = 0;
}

} // namespace tarvic
