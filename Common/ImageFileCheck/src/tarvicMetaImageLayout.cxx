// The voxel data layout of MetaImage files: a text header of "Key = Value" lines ending with
// ElementDataFile, then the voxels in the same file (LOCAL, .mha) or in the one file it names
// (.mhd with .raw or .zraw).
#include "tarvicVoxelDataLayout.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace tarvic
{
namespace
{

constexpr std::size_t LongestHeader = 1 << 20;

std::uint64_t ElementSize(const std::string & type)
{
  static const std::map<std::string, std::uint64_t> sizes = {
    { "MET_CHAR", 1 },      { "MET_UCHAR", 1 },      { "MET_SHORT", 2 }, { "MET_USHORT", 2 },
    { "MET_INT", 4 },       { "MET_UINT", 4 },       { "MET_LONG", 4 },  { "MET_ULONG", 4 },
    { "MET_LONG_LONG", 8 }, { "MET_ULONG_LONG", 8 }, { "MET_FLOAT", 4 }, { "MET_DOUBLE", 8 }
  };
  const auto found = sizes.find(type);
  return found == sizes.end() ? 0 : found->second;
}

std::string Trimmed(const std::string & text)
{
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos)
  {
    return std::string();
  }
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool IsTrue(const std::string & value)
{
  return value == "True" || value == "true" || value == "TRUE" || value == "1";
}

/** The header's fields, read up to and including ElementDataFile, and the byte after that line. */
bool ReadFields(const std::string & path, std::map<std::string, std::string> & fields, std::uint64_t & end)
{
  FILE * file = std::fopen(path.c_str(), "rb");
  if (!file)
  {
    return false;
  }
  std::string line;
  std::uint64_t position = 0;
  bool complete = false;
  int c = 0;
  while (!complete && position < LongestHeader && (c = std::fgetc(file)) != EOF)
  {
    ++position;
    if (c != '\n')
    {
      line += static_cast<char>(c);
      continue;
    }
    const auto equals = line.find('=');
    if (equals != std::string::npos)
    {
      const std::string key = Trimmed(line.substr(0, equals));
      fields[key] = Trimmed(line.substr(equals + 1));
      complete = key == "ElementDataFile";
    }
    line.clear();
  }
  std::fclose(file);
  end = position;
  return complete;
}

} // namespace

VoxelDataLayout ReadMetaImageLayout(const std::string & path)
{
  VoxelDataLayout layout;
  std::map<std::string, std::string> fields;
  std::uint64_t headerEnd = 0;
  if (!ReadFields(path, fields, headerEnd))
  {
    // The format's reader would print a page of its own diagnostics before failing.
    layout.known = true;
    layout.headerFile = path;
    layout.headerProblem = "its header ends without the ElementDataFile line that says where its voxels are "
                           "(the file is cut short, or no MetaImage file)";
    return layout;
  }
  std::uint64_t valueBytes = ElementSize(fields["ElementType"]);
  if (valueBytes == 0 || fields["DimSize"].empty())
  {
    return layout;
  }
  std::uint64_t bytes = valueBytes;
  const long long channels = fields.count("ElementNumberOfChannels")
                               ? std::strtoll(fields["ElementNumberOfChannels"].c_str(), nullptr, 10)
                               : 1;
  std::istringstream sizes(fields["DimSize"]);
  long long size = 0;
  bool fits = channels >= 1 && MultiplySizes(bytes, static_cast<std::uint64_t>(channels), bytes);
  while (fits && sizes >> size)
  {
    if (size < 1)
    {
      return layout; // the reader refuses it in its own words
    }
    fits = MultiplySizes(bytes, static_cast<std::uint64_t>(size), bytes);
  }
  layout.known = true;
  layout.headerFile = path;
  if (!fits)
  {
    layout.headerProblem = "its header gives sizes whose product does not fit in 64 bits";
    return layout;
  }
  layout.bytes = bytes;
  layout.valueBytes = valueBytes;

  const std::string dataFile = fields["ElementDataFile"];
  const long long headerSize = fields.count("HeaderSize") ? std::strtoll(fields["HeaderSize"].c_str(), nullptr, 10) : 0;
  if (dataFile == "LOCAL" || dataFile == "Local" || dataFile == "local")
  {
    layout.dataFile = path;
    layout.start = headerEnd;
  }
  else if (dataFile.find_first_of(" \t%") == std::string::npos && dataFile != "LIST")
  {
    layout.dataFile = BesideHeader(path, dataFile);
    layout.start = headerSize > 0 ? static_cast<std::uint64_t>(headerSize) : 0;
  }
  else
  {
    layout.known = false; // several data files
    return layout;
  }

  if (IsTrue(fields["CompressedData"]))
  {
    // The format's reader inflates what it finds and goes on with a short stream.
    layout.encoding = VoxelDataLayout::Encoding::Deflate;
    layout.checkStream = true;
    if (fields.count("CompressedDataSize"))
    {
      layout.streamBytes = std::strtoull(fields["CompressedDataSize"].c_str(), nullptr, 10);
    }
  }
  else if (fields.count("BinaryData") && !IsTrue(fields["BinaryData"]))
  {
    layout.encoding = VoxelDataLayout::Encoding::Text;
  }
  else
  {
    layout.encoding = VoxelDataLayout::Encoding::Raw;
    layout.atEnd = headerSize == -1 && layout.dataFile != path;
  }
  return layout;
}

} // namespace tarvic
