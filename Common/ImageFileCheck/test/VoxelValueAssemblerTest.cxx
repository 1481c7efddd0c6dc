// The assembler of voxel values from the bytes of a file or stream, in whatever pieces they come.
#include "tarvicVoxelValueAssembler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

struct AssemblyCase
{
  const char * name;
  std::size_t valueBytes;
  bool swapBytes;
  std::size_t skip;                // bytes before the voxel data
  std::vector<std::size_t> pieces; // lengths of the pieces, the last one repeated to the end
  std::size_t misalignment;        // the pieces start this many bytes past an aligned address
};

/** The value `n` of the data, distinct in every byte so that a swap or a shift shows. */
std::uint64_t ValueAt(std::size_t n, std::size_t valueBytes)
{
  std::uint64_t value = 0;
  for (std::size_t b = 0; b < valueBytes; ++b)
  {
    value |= static_cast<std::uint64_t>((n * 7 + b * 31 + 1) & 0xff) << (8 * b);
  }
  return value;
}

std::uint64_t Load(const unsigned char * bytes, std::size_t valueBytes)
{
  std::uint64_t value = 0;
  std::memcpy(&value, bytes, valueBytes); // this machine is little-endian, as the stored data below
  return value;
}

class VoxelValueAssembly : public ::testing::TestWithParam<AssemblyCase>
{
};

TEST_P(VoxelValueAssembly, HandsOnEveryValueOnceAlignedAndInThisMachinesOrder)
{
  const AssemblyCase & c = GetParam();
  // Enough values for several batches of the assembler, and bytes after them that are no value.
  const std::size_t values = (1 << 18) / c.valueBytes * 2 + 13;
  std::vector<unsigned char> stream(c.misalignment + c.skip, 0xee);
  for (std::size_t n = 0; n < values; ++n)
  {
    const std::uint64_t value = ValueAt(n, c.valueBytes);
    for (std::size_t b = 0; b < c.valueBytes; ++b)
    {
      const std::size_t shift = 8 * (c.swapBytes ? c.valueBytes - 1 - b : b);
      stream.push_back(static_cast<unsigned char>(value >> shift));
    }
  }
  stream.insert(stream.end(), c.valueBytes + 3, 0xdd);

  std::vector<std::uint64_t> received;
  bool aligned = true;
  const tarvic::VoxelValues take = [&](const void * data, std::size_t count) {
    aligned = aligned && reinterpret_cast<std::uintptr_t>(data) % c.valueBytes == 0;
    for (std::size_t n = 0; n < count; ++n)
    {
      received.push_back(Load(static_cast<const unsigned char *>(data) + n * c.valueBytes, c.valueBytes));
    }
  };
  tarvic::VoxelValueAssembler assembler(c.skip, values * c.valueBytes, c.valueBytes, c.swapBytes, take);
  std::size_t offset = c.misalignment;
  for (std::size_t p = 0; offset < stream.size(); ++p)
  {
    const std::size_t length = std::min(c.pieces[std::min(p, c.pieces.size() - 1)], stream.size() - offset);
    assembler.Take(stream.data() + offset, length);
    offset += length;
  }

  EXPECT_TRUE(assembler.Complete());
  EXPECT_EQ(assembler.Taken(), values * c.valueBytes);
  EXPECT_TRUE(aligned);
  ASSERT_EQ(received.size(), values);
  for (std::size_t n = 0; n < values; ++n)
  {
    ASSERT_EQ(received[n], ValueAt(n, c.valueBytes)) << "value " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, VoxelValueAssembly,
                         ::testing::Values(AssemblyCase{ "bytes_in_one_piece", 1, false, 0, { 1 << 22 }, 0 },
                                           AssemblyCase{ "shorts_in_pieces_of_odd_length", 2, false, 0, { 1001 }, 0 },
                                           AssemblyCase{ "shorts_swapped_after_a_skip", 2, true, 5, { 4096 }, 0 },
                                           AssemblyCase{ "ints_from_a_misaligned_buffer", 4, false, 0, { 65536 }, 1 },
                                           AssemblyCase{ "ints_swapped_byte_by_byte", 4, true, 0, { 1 }, 0 },
                                           AssemblyCase{
                                             "doubles_a_skip_cutting_the_first_piece", 8, false, 348, { 100, 262144 }, 0 },
                                           AssemblyCase{ "doubles_swapped_in_pieces_of_three", 8, true, 3, { 3 }, 0 }),
                         [](const ::testing::TestParamInfo<AssemblyCase> & info) { return std::string(info.param.name); });

} // namespace
