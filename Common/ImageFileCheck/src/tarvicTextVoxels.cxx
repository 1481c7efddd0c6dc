/*
 * Checks voxels written as text by reading the data file once, value by value, and stops at the
 * first one a reader would change. For each value it skips separators, gathers a token, tests its
 * form, converts it and compares it with the limits that Range derives from the layout. One
 * character is always read ahead, and a running byte offset gives the place in a message.
 */
#include "tarvicTextVoxels.h"

#include "tarvicHeaderNumbers.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <system_error>

namespace tarvic
{
namespace imagecheck
{
namespace
{

bool Separator(int c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/** The least and greatest value of the layout's type. */
void Range(const VoxelDataLayout & layout, double & lowest, double & highest)
{
  if (layout.realValues)
  {
    highest = layout.valueBytes == 4 ? static_cast<double>(FLT_MAX) : DBL_MAX;
    lowest = -highest;
    return;
  }
  // A signed 16-bit type gives -32768 to 32767, an unsigned 8-bit one 0 to 255. The sign bit
  // halves the upper limit.
  const int bits = 8 * static_cast<int>(layout.valueBytes);
  lowest = layout.signedValues ? -std::ldexp(1.0, bits - 1) : 0.0;
  highest = std::ldexp(1.0, bits - (layout.signedValues ? 1 : 0)) - 1.0;
}

std::string TypeName(const VoxelDataLayout & layout)
{
  if (layout.realValues)
  {
    return std::to_string(8 * layout.valueBytes) + "-bit real";
  }
  return std::string(layout.signedValues ? "signed " : "unsigned ") + std::to_string(8 * layout.valueBytes) + "-bit whole";
}

} // namespace

std::string TextVoxelProblem(const VoxelDataLayout & layout)
{
  // A value size of 0 would divide by zero; it makes no value wanted, so the loop below does not
  // run.
  const std::uint64_t wanted = layout.valueBytes > 0 ? layout.bytes / layout.valueBytes : 0;
  const std::string where = layout.dataFile == layout.headerFile ? "" : "its data file \"" + layout.dataFile + "\": ";
  std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(layout.dataFile.c_str(), "rb"), &std::fclose);
  if (!file || fseeko(file.get(), static_cast<off_t>(layout.start), SEEK_SET) != 0)
  {
    return where + "its voxel data cannot be read";
  }
  double lowest = 0;
  double highest = 0;
  Range(layout, lowest, highest);
  std::uint64_t read = 0;
  std::uint64_t at = layout.start;
  std::string token;
  int c = std::getc(file.get());
  while (read < wanted)
  {
    while (c != EOF && Separator(c))
    {
      c = std::getc(file.get());
      ++at;
    }
    if (c == EOF)
    {
      return where + "its voxels written as text end after " + std::to_string(read) + " values; the header promises " +
             std::to_string(wanted);
    }
    // `at` is the file offset of the character in c, so it is kept here, before the token moves it
    // on.
    const std::uint64_t tokenAt = at;
    token.clear();
    while (c != EOF && !Separator(c))
    {
      if (token.size() > LongestTextValue)
      {
        return where + "byte " + std::to_string(tokenAt) + ": value " + std::to_string(read + 1) +
               " of its voxels written as text runs past " + std::to_string(LongestTextValue) + " characters (it begins " +
               Quoted(token) + ")";
      }
      token += static_cast<char>(c);
      c = std::getc(file.get());
      ++at;
    }
    const std::string place = where + "byte " + std::to_string(tokenAt) + ": value " + std::to_string(read + 1) +
                              " of its voxels written as text, " + Quoted(token) + ", ";
    if (!IsDecimalNumber(token))
    {
      return place + "is no decimal number";
    }
    // from_chars reads in the C locale whatever the program's locale, and takes no leading '+'.
    double value = 0;
    // The token cannot be empty, since c was neither a separator nor the file's end, so token[0]
    // exists.
    const std::size_t sign = token[0] == '+' ? 1 : 0;
    const auto parsed = std::from_chars(token.data() + sign, token.data() + token.size(), value);
    if (parsed.ec == std::errc::result_out_of_range)
    {
      // from_chars leaves value at 0 when the number does not fit, so 1e999 would pass as 0.
      // Infinity makes the next test refuse it.
      value = HUGE_VAL;
    }
    if (!std::isfinite(value) || value < lowest || value > highest)
    {
      return place + "lies outside the values of its type (" + TypeName(layout) + "), which the reader would change";
    }
    // The value is judged, not its spelling: 1.5 fails where 2.0 equals its floor and passes.
    if (!layout.realValues && value != std::floor(value))
    {
      return place + "is no whole number, as its type (" + TypeName(layout) + ") holds; the reader would cut it";
    }
    ++read;
  }
  return std::string();
}

} // namespace imagecheck
} // namespace tarvic
