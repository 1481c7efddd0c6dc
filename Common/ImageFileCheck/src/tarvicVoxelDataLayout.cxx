/*
 * Compares the size of a data file with what its header promises, without reading the voxels.
 * VoxelDataSizeProblem gets the file's size and picks a test by encoding: exact room for raw data,
 * the largest possible output for deflate, the fewest possible characters for text and hex. These
 * are lower bounds, so an empty answer means only that the size does not rule the data out. The
 * small functions supply checked multiplication, file sizes and paths.
 */
#include "tarvicVoxelDataLayout.h"

#include <filesystem>
#include <system_error>

namespace tarvic
{
namespace imagecheck
{
namespace
{

/** A deflate stream never decodes to more than 1032 times its length (a run of 258 bytes costs at
 *  least two bits); the margin covers the headers of a tiny stream. */
constexpr std::uint64_t DeflateRatio = 1032;
constexpr std::uint64_t DeflateMargin = 1024;

/** "it", or "its data file "x"" when the voxels lie in a file of their own. */
std::string Holder(const VoxelDataLayout & layout)
{
  return layout.dataFile == layout.headerFile ? "it" : "its data file \"" + layout.dataFile + "\"";
}

std::string EndsEarly(const VoxelDataLayout & layout, const std::string & promise, std::uint64_t size)
{
  return Holder(layout) + " ends before its voxel data does: the header promises " + promise + ", and " +
         (layout.dataFile == layout.headerFile ? std::string("the file") : std::string("that file")) + " holds " +
         std::to_string(size) + " bytes";
}

} // namespace

// On false, product holds the wrapped value, so it must not be used without looking at the result.
bool MultiplySizes(std::uint64_t count, std::uint64_t factor, std::uint64_t & product)
{
  return !__builtin_mul_overflow(count, factor, &product);
}

// Reports failure through the error code instead of an exception, and then leaves size as it was.
bool SizeOfFile(const std::string & path, std::uint64_t & size)
{
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(path, ec);
  if (ec)
  {
    return false;
  }
  size = static_cast<std::uint64_t>(bytes);
  return true;
}

// Relative names count from the header's folder, not the working directory: "scans/a.nhdr" with
// "a.raw" gives "scans/a.raw".
std::string BesideHeader(const std::string & headerPath, const std::string & name)
{
  const std::filesystem::path file(name);
  if (file.is_absolute())
  {
    return name;
  }
  return (std::filesystem::path(headerPath).parent_path() / file).string();
}

std::string VoxelDataSizeProblem(const VoxelDataLayout & layout)
{
  // An unknown layout gives an empty text too, so that text is no proof that the file was looked
  // at.
  if (!layout.known)
  {
    return std::string();
  }
  std::uint64_t size = 0;
  if (!SizeOfFile(layout.dataFile, size))
  {
    return "its data file \"" + layout.dataFile + "\" cannot be read";
  }
  const std::string voxelBytes = std::to_string(layout.bytes) + " bytes of voxel data";
  switch (layout.encoding)
  {
    case VoxelDataLayout::Encoding::Raw:
      // size < start is tested first because the unsigned subtraction would wrap. With start 100,
      // size 120 and 50 bytes promised, 20 are left and the file is too short. Data at the end has
      // no start to subtract.
      if (layout.atEnd ? size < layout.bytes : (size < layout.start || size - layout.start < layout.bytes))
      {
        return EndsEarly(layout, voxelBytes + (layout.atEnd ? std::string() : " from byte " + std::to_string(layout.start)),
                         size);
      }
      return std::string();
    case VoxelDataLayout::Encoding::Deflate:
    {
      const std::uint64_t available = size > layout.start ? size - layout.start : 0;
      if (layout.streamBytes > 0 && available < layout.streamBytes)
      {
        return EndsEarly(layout,
                         "a compressed stream of " + std::to_string(layout.streamBytes) + " bytes from byte " +
                           std::to_string(layout.start),
                         size);
      }
      const std::uint64_t compressed = layout.streamBytes > 0 ? layout.streamBytes : available;
      std::uint64_t largest = 0;
      // If the product or the sum overflows, the limit lies beyond 64 bits and nothing is refused.
      // For 10 compressed bytes it is 10320 + 1024 = 11344.
      const bool bounded = MultiplySizes(compressed, DeflateRatio, largest) && largest + DeflateMargin > largest;
      const std::uint64_t wanted = layout.skip + layout.bytes;
      // The skipped bytes must be decoded too, so they count. wanted >= layout.bytes fails when
      // their sum wrapped.
      if (bounded && wanted >= layout.bytes && wanted > largest + DeflateMargin)
      {
        const std::string from = layout.skip > 0 ? " from byte " + std::to_string(layout.skip) + " of the stream" : "";
        return "the header promises " + voxelBytes + from + ", more than the " + std::to_string(compressed) +
               " compressed bytes of " + (layout.dataFile == layout.headerFile ? "the file" : Holder(layout)) + " can hold";
      }
      return std::string();
    }
    case VoxelDataLayout::Encoding::Text:
    case VoxelDataLayout::Encoding::Hex:
    {
      const std::uint64_t values = layout.valueBytes > 0 ? layout.bytes / layout.valueBytes : layout.bytes;
      std::uint64_t characters = 0;
      // Hex takes two digits for each byte. Text takes at least a digit and a separator for each
      // value, so 4 values need 7 characters, as in "1 2 3 4".
      const bool fits = layout.encoding == VoxelDataLayout::Encoding::Hex ? MultiplySizes(layout.bytes, 2, characters)
                                                                          : MultiplySizes(values, 2, characters);
      if (layout.encoding == VoxelDataLayout::Encoding::Text && characters > 0)
      {
        --characters; // no separator after the last value
      }
      const std::uint64_t available = size > layout.start ? size - layout.start : 0;
      if (!fits || available < characters)
      {
        return EndsEarly(layout,
                         std::to_string(values) + " values written as text from byte " + std::to_string(layout.start), size);
      }
      return std::string();
    }
    // No bound on the size is known here, so no problem is reported.
    case VoxelDataLayout::Encoding::Other:
      break;
  }
  return std::string();
}

} // namespace imagecheck
} // namespace tarvic
