// Damage of surfaces and volume meshes by their points: one point moved so far that arithmetic
// on it overflows, wherever the file writes it, so that the mesh keeps its points and cells.
#include "tarvicStructureDamage.h"

#include "tarvicFileFields.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

namespace tarvic::testing
{
namespace
{

// A target position together with the wording that reports use for it, so that a report shows 3e38
// and not its 17 digits.
struct Point
{
  double x, y, z;
  const char * text;
};

// Each entry is finite in double precision, but arithmetic on it may not be: 1e155 squared is
// 1e310, past the largest double (about 1.8e308), and 1e20 squared is 1e40, past the largest
// 32-bit real (about 3.4e38). 1e308 does not fit a 32-bit real at all. 2e9 still fits a signed
// 32-bit integer, but twice that does not.
const Point FarPoints[] = {
  { 3e38, -3e38, 1e308, "(3e38, -3e38, 1e308)" },
  { 1e308, 1e308, 1e308, "(1e308, 1e308, 1e308)" },
  { -1e308, 0, 0, "(-1e308, 0, 0)" },
  { 3.4e38, 3.4e38, -3.4e38, "(3.4e38, 3.4e38, -3.4e38)" },
  { 1e20, -1e20, 1e20, "(1e20, -1e20, 1e20)" },
  { 1e155, 1e155, 1e155, "(1e155, 1e155, 1e155)" },
  { 2e9, 0, 0, "(2e9, 0, 0)" },
};

// Seventeen significant digits are enough for a double to be read back exactly.
std::string Coordinates(const Point & point, const char * separator)
{
  char text[128];
  std::snprintf(text, sizeof(text), "%.17g%s%.17g%s%.17g", point.x, separator, point.y, separator, point.z);
  return text;
}

// Carriage returns go too, so lines of a file with CR LF endings compare equal to lines without.
// Text of blanks alone gives an empty string.
std::string Trimmed(const std::string & text)
{
  const std::size_t first = text.find_first_not_of(" \t\r");
  const std::size_t last = text.find_last_not_of(" \t\r");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

/** The lines of a text file that begin with `keyword` (after blanks): where each begins and ends. */
std::vector<std::pair<std::size_t, std::size_t>> LinesStarting(const std::string & bytes, const std::string & keyword)
{
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  for (std::size_t begin = 0; begin < bytes.size();)
  {
    std::size_t end = bytes.find('\n', begin);
    end = end == std::string::npos ? bytes.size() : end;
    // On a blank line this stops at the line feed itself, so text equals end and the line is
    // passed over.
    const std::size_t text = bytes.find_first_not_of(" \t", begin);
    if (text < end && bytes.compare(text, keyword.size(), keyword) == 0)
    {
      lines.emplace_back(begin, end);
    }
    begin = end + 1;
  }
  return lines;
}

// Rewrites one whole vertex line, including anything that followed its coordinates. The blank in
// "v " keeps "vn" and "vt" lines out of the choice. The report counts from 1, as the faces of an
// OBJ file do.
std::string ObjDamage(std::string & bytes, const Point & point, MutationRandom & random)
{
  const auto lines = LinesStarting(bytes, "v ");
  if (lines.empty())
  {
    return std::string();
  }
  const std::size_t k = static_cast<std::size_t>(random.Below(lines.size()));
  const auto line = lines[k];
  bytes.replace(line.first, line.second - line.first, "v " + Coordinates(point, " "));
  return "vertex " + std::to_string(k + 1) + " moved to " + point.text;
}

// STL repeats a corner in every triangle that uses it, so all lines with the same text as the
// chosen one are moved together; otherwise the surface would tear there. The comparison is of
// text, so a corner written with other digits stays where it is.
std::string StlTextDamage(std::string & bytes, const Point & point, MutationRandom & random)
{
  const auto lines = LinesStarting(bytes, "vertex");
  if (lines.empty())
  {
    return std::string();
  }
  const auto chosen = lines[random.Below(lines.size())];
  const std::string corner = Trimmed(bytes.substr(chosen.first, chosen.second - chosen.first));
  std::size_t moved = 0;
  // From the last line to the first: a replacement changes the length of the text, which would
  // shift the offsets of the lines after it but not of those before.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
  {
    if (Trimmed(bytes.substr(it->first, it->second - it->first)) == corner)
    {
      bytes.replace(it->first, it->second - it->first, "      vertex " + Coordinates(point, " "));
      ++moved;
    }
  }
  return "corner \"" + corner + "\" moved to " + point.text + " in its " + std::to_string(moved) + " triangles";
}

// The binary counterpart of StlTextDamage: corners are the same if their 12 bytes are.
// Replacements keep the length, so offsets hold and the order of the walk does not matter.
std::string StlBinaryDamage(std::string & bytes, const Point & point, MutationRandom & random)
{
  // 80 bytes of header, 4 of count and 50 for one triangle make 134; anything shorter would leave
  // no triangle to choose from.
  if (bytes.size() < 134)
  {
    return std::string();
  }
  const std::size_t triangles = (bytes.size() - 84) / 50;
  // A triangle is 12 bytes of normal, three corners of 12 and 2 bytes of attributes. Corner 1 of
  // triangle 2 is at 84 + 100 + 12 + 12 = 208.
  const std::size_t chosen = 84 + 50 * random.Below(triangles) + 12 + 12 * random.Below(3);
  const std::string corner = bytes.substr(chosen, 12);
  const float values[3] = { static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z) };
  std::string far(12, '\0');
  std::memcpy(far.data(), values, 12); // little endian, as the format is
  std::size_t moved = 0;
  for (std::size_t t = 0; t < triangles; ++t)
  {
    for (std::size_t c = 0; c < 3; ++c)
    {
      const std::size_t at = 84 + 50 * t + 12 + 12 * c;
      if (bytes.compare(at, 12, corner) == 0)
      {
        bytes.replace(at, 12, far);
        ++moved;
      }
    }
  }
  return "a corner moved to " + std::string(point.text) + " (as 32-bit reals) in its " + std::to_string(moved) +
         " triangles";
}

// Finds the chosen point by counting words, since the format lets coordinates break over lines
// anywhere. Nothing is changed if there is no POINTS line, its count is zero or unreadable, or the
// file ends before the point does.
std::string LegacyTextDamage(std::string & bytes, const Point & point, MutationRandom & random)
{
  const auto lines = LinesStarting(bytes, "POINTS");
  if (lines.empty())
  {
    return std::string();
  }
  std::istringstream header(bytes.substr(lines[0].first, lines[0].second - lines[0].first));
  std::string keyword;
  std::size_t count = 0;
  header >> keyword >> count;
  if (count == 0)
  {
    return std::string();
  }
  const std::size_t index = static_cast<std::size_t>(random.Below(count));
  // The coordinates are the words after the POINTS line, three to a point.
  std::size_t at = lines[0].second;
  std::size_t begin = 0;
  std::size_t end = 0;
  // For index 2 the words 6, 7 and 8 are wanted: begin is set at word 6, and end is left after
  // word 8.
  for (std::size_t word = 0; word < 3 * index + 3; ++word)
  {
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
    {
      ++at;
    }
    if (at >= bytes.size())
    {
      return std::string();
    }
    if (word == 3 * index)
    {
      begin = at;
    }
    while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])))
    {
      ++at;
    }
    end = at;
  }
  bytes.replace(begin, end - begin, Coordinates(point, " "));
  std::string what = "point " + std::to_string(index) + " moved to " + point.text;
  // Half the time the points are written in double precision, where such coordinates are finite.
  const std::string line = bytes.substr(lines[0].first, lines[0].second - lines[0].first);
  const std::size_t type = line.find(" float");
  if (type != std::string::npos && random.Chance(50))
  {
    // The header line lies before the points, so its offsets still hold after the replacement
    // above.
    bytes.replace(lines[0].first + type, 6, " double");
    what += ", the points written as double";
  }
  return what;
}

// Works on the first POINTS block of reals that holds at least one point, and returns straight
// after changing it, because the offsets of the other blocks may no longer hold.
std::string LegacyBinaryDamage(std::string & bytes, const Point & point, MutationRandom & random)
{
  for (const FieldBlock & block : FindFieldBlocks(bytes, FileLayout::LegacyVtkBinary))
  {
    if (block.name != "POINTS" || block.kind != FieldKind::Real || block.count < 3)
    {
      continue;
    }
    // The block counts single reals, three to a point.
    const std::size_t index = static_cast<std::size_t>(random.Below(block.count / 3));
    // Half the time the points are written in double precision, where such coordinates are finite.
    if (block.width == 4 && random.Chance(50))
    {
      const std::size_t line = bytes.rfind("POINTS", block.at);
      const std::size_t type = line == std::string::npos ? line : bytes.find(" float", line);
      // A " float" found at or after the block would be chance bytes of the data, not the type on
      // the POINTS line. Without a type to rewrite, the point is written as 32-bit reals below.
      if (type != std::string::npos && type < block.at)
      {
        std::string doubles(8 * block.count, '\0');
        // Describes the same values as they will lie in the new string: from its first byte, 8
        // bytes each.
        FieldBlock wide = block;
        wide.at = 0;
        wide.width = 8;
        for (std::size_t k = 0; k < block.count; ++k)
        {
          // Fields travel as bit patterns, so memcpy turns them into reals and back; a cast would
          // convert the number instead.
          const auto bits = static_cast<std::uint32_t>(ReadField(bytes, block, k));
          float value = 0;
          std::memcpy(&value, &bits, 4);
          // For index 1, k of 3, 4 and 5 take the far x, y and z; every other value is only
          // widened.
          const double wider = k / 3 == index ? (k % 3 == 0 ? point.x : k % 3 == 1 ? point.y : point.z) : value;
          std::uint64_t stored = 0;
          std::memcpy(&stored, &wider, 8);
          WriteField(doubles, wide, k, stored);
        }
        // Data first, type second: " double" is one byte longer than " float", and writing it
        // first would shift the data away from block.at.
        bytes.replace(block.at, 4 * block.count, doubles);
        bytes.replace(type, 6, " double");
        return "point " + std::to_string(index) + " moved to " + point.text + ", the points written as double";
      }
    }
    const double coordinates[3] = { point.x, point.y, point.z };
    for (std::size_t k = 0; k < 3; ++k)
    {
      std::uint64_t stored = 0;
      if (block.width == 4)
      {
        const auto value = static_cast<float>(coordinates[k]);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        stored = bits;
      }
      else
      {
        std::memcpy(&stored, &coordinates[k], 8);
      }
      WriteField(bytes, block, 3 * index + k, stored);
    }
    return "point " + std::to_string(index) + " moved to " + point.text + (block.width == 4 ? " (as 32-bit reals)" : "");
  }
  return std::string();
}

} // namespace

// An empty string means that nothing was changed, either because the layout has no case here or
// because the file holds no point to move. Otherwise the string tells what was done.
std::string CoordinateDamage(std::string & bytes, FileLayout layout, MutationRandom & random)
{
  // Drawn before the layout is looked at, so each call takes this number from the random sequence,
  // even one that then changes nothing.
  const Point & point = FarPoints[random.Below(sizeof(FarPoints) / sizeof(FarPoints[0]))];
  switch (layout)
  {
    case FileLayout::Obj:
      return ObjDamage(bytes, point, random);
    case FileLayout::StlText:
      return StlTextDamage(bytes, point, random);
    case FileLayout::StlBinary:
      return StlBinaryDamage(bytes, point, random);
    case FileLayout::LegacyVtkText:
      return LegacyTextDamage(bytes, point, random);
    case FileLayout::LegacyVtkBinary:
      return LegacyBinaryDamage(bytes, point, random);
    default:
      return std::string();
  }
}

// Sends images and DICOM files to the damage of their own structure, and everything else to
// CoordinateDamage, where the VTK XML layouts end with an empty string.
std::string StructureDamage(std::string & bytes, FileLayout layout, MutationRandom & random)
{
  switch (layout)
  {
    case FileLayout::Nifti:
    case FileLayout::Nrrd:
    case FileLayout::MetaImage:
      return ImageStructureDamage(bytes, layout, random);
    case FileLayout::Dicom:
      return DicomStructureDamage(bytes, random);
    default:
      return CoordinateDamage(bytes, layout, random);
  }
}

} // namespace tarvic::testing
