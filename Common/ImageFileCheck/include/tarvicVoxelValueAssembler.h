#ifndef tarvicVoxelValueAssembler_h
#define tarvicVoxelValueAssembler_h

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tarvic
{

/** Takes voxel values in file order, a batch at a time: `count` whole values, aligned for their
 *  type and in this machine's byte order. */
using VoxelValues = std::function<void(const void * values, std::size_t count)>;

/** Turns the bytes of a file or stream, in whatever pieces they are read, into the voxel values
 *  that lie `bytes` long from byte `skip` on: batches of whole values (1, 2, 4 or 8 bytes each),
 *  aligned and swapped into this machine's byte order where the data holds the other one (handed
 *  on where they lie when they need neither, copied otherwise). Bytes after the voxel data are
 *  passed over. */
class VoxelValueAssembler
{
public:
  VoxelValueAssembler(std::uint64_t skip, std::uint64_t bytes, std::size_t valueBytes, bool swapBytes,
                      const VoxelValues & values);

  void Take(const unsigned char * data, std::size_t count);

  /** Bytes of voxel data taken so far (every one of them handed on once the data is complete). */
  std::uint64_t Taken() const { return m_Taken; }
  bool Complete() const { return m_Taken == m_Bytes; }

private:
  void HandOn();

  std::uint64_t m_Skip;
  std::uint64_t m_Bytes;
  std::size_t m_ValueBytes;
  bool m_SwapBytes;
  const VoxelValues & m_Values;
  std::vector<std::uint64_t> m_Batch; // 8-byte words: aligned for every value type
  std::size_t m_Capacity;             // bytes of a full batch, a whole number of values
  std::size_t m_Filled = 0;
  std::uint64_t m_Taken = 0;
};

} // namespace tarvic

#endif
