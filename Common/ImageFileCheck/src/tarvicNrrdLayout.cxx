// The voxel data layout of NRRD files: a text header, then the voxels in the same file (.nrrd) or
// in one data file that the header names (.nhdr).
#include "tarvicVoxelDataLayout.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

namespace tarvic
{
namespace
{

/** Headers longer than this are left to the reader. */
constexpr std::size_t LongestHeader = 1 << 20;

/** The header's lines up to the first empty line (or the end of the file) and the byte after it. */
bool ReadHeaderLines(const std::string & path, std::vector<std::string> & lines, std::uint64_t & end)
{
  FILE * file = std::fopen(path.c_str(), "rb");
  if (!file)
  {
    return false;
  }
  std::string line;
  std::uint64_t position = 0;
  int c = 0;
  while ((c = std::fgetc(file)) != EOF && position < LongestHeader)
  {
    ++position;
    if (c != '\n')
    {
      line += static_cast<char>(c);
      continue;
    }
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    if (line.empty())
    {
      break;
    }
    lines.push_back(line);
    line.clear();
  }
  const bool complete = position < LongestHeader;
  std::fclose(file);
  if (!line.empty())
  {
    lines.push_back(line);
  }
  end = position;
  return complete;
}

std::uint64_t TypeSize(const std::string & type)
{
  static const std::map<std::string, std::uint64_t> sizes = { { "signed char", 1 },
                                                              { "int8", 1 },
                                                              { "int8_t", 1 },
                                                              { "uchar", 1 },
                                                              { "unsigned char", 1 },
                                                              { "uint8", 1 },
                                                              { "uint8_t", 1 },
                                                              { "short", 2 },
                                                              { "short int", 2 },
                                                              { "signed short", 2 },
                                                              { "signed short int", 2 },
                                                              { "int16", 2 },
                                                              { "int16_t", 2 },
                                                              { "ushort", 2 },
                                                              { "unsigned short", 2 },
                                                              { "unsigned short int", 2 },
                                                              { "uint16", 2 },
                                                              { "uint16_t", 2 },
                                                              { "int", 4 },
                                                              { "signed int", 4 },
                                                              { "int32", 4 },
                                                              { "int32_t", 4 },
                                                              { "uint", 4 },
                                                              { "unsigned int", 4 },
                                                              { "uint32", 4 },
                                                              { "uint32_t", 4 },
                                                              { "longlong", 8 },
                                                              { "long long", 8 },
                                                              { "long long int", 8 },
                                                              { "signed long long", 8 },
                                                              { "signed long long int", 8 },
                                                              { "int64", 8 },
                                                              { "int64_t", 8 },
                                                              { "ulonglong", 8 },
                                                              { "unsigned long long", 8 },
                                                              { "unsigned long long int", 8 },
                                                              { "uint64", 8 },
                                                              { "uint64_t", 8 },
                                                              { "float", 4 },
                                                              { "double", 8 } };
  const auto found = sizes.find(type);
  return found == sizes.end() ? 0 : found->second;
}

std::string Trimmed(const std::string & text)
{
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
  {
    return std::string();
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

VoxelDataLayout ReadNrrdLayout(const std::string & path)
{
  VoxelDataLayout layout;
  std::vector<std::string> lines;
  std::uint64_t headerEnd = 0;
  if (!ReadHeaderLines(path, lines, headerEnd) || lines.empty() || lines.front().compare(0, 7, "NRRD000") != 0)
  {
    return layout;
  }
  std::map<std::string, std::string> fields;
  for (std::size_t i = 1; i < lines.size(); ++i)
  {
    const std::string & line = lines[i];
    const auto colon = line.find(": ");
    if (line.empty() || line[0] == '#' || colon == std::string::npos)
    {
      continue; // comments and key/value pairs ("key:=value")
    }
    std::string key = line.substr(0, colon);
    for (const char * spaced : { "data file", "byte skip", "line skip", "block size" })
    {
      std::string joined = spaced;
      joined.erase(joined.find(' '), 1);
      if (key == joined)
      {
        key = spaced;
      }
    }
    fields[key] = Trimmed(line.substr(colon + 2));
  }

  std::uint64_t valueBytes = fields["type"] == "block" ? std::strtoull(fields["block size"].c_str(), nullptr, 10)
                                                       : TypeSize(fields["type"]);
  if (valueBytes == 0 || fields["sizes"].empty())
  {
    return layout;
  }
  std::uint64_t bytes = valueBytes;
  std::istringstream sizes(fields["sizes"]);
  long long size = 0;
  while (sizes >> size)
  {
    if (size < 1)
    {
      return layout; // the reader refuses it in its own words
    }
    if (!MultiplySizes(bytes, static_cast<std::uint64_t>(size), bytes))
    {
      layout.known = true;
      layout.headerFile = path;
      layout.headerProblem = "its header gives sizes whose product does not fit in 64 bits";
      return layout;
    }
  }

  const std::string encoding = fields["encoding"];
  if (encoding == "raw")
  {
    layout.encoding = VoxelDataLayout::Encoding::Raw;
  }
  else if (encoding == "gzip" || encoding == "gz")
  {
    // The format's reader finds a short stream itself; only a promise the file cannot keep is
    // refused here, before the voxels are allocated.
    layout.encoding = VoxelDataLayout::Encoding::Deflate;
  }
  else if (encoding == "ascii" || encoding == "txt" || encoding == "text")
  {
    layout.encoding = VoxelDataLayout::Encoding::Text;
  }
  else if (encoding == "hex")
  {
    layout.encoding = VoxelDataLayout::Encoding::Hex;
  }
  else
  {
    layout.encoding = VoxelDataLayout::Encoding::Other;
  }

  const long long byteSkip = fields.count("byte skip") ? std::strtoll(fields["byte skip"].c_str(), nullptr, 10) : 0;
  const long long lineSkip = fields.count("line skip") ? std::strtoll(fields["line skip"].c_str(), nullptr, 10) : 0;
  const std::string dataFile = fields["data file"];
  if (dataFile.empty())
  {
    layout.dataFile = path;
    layout.start = headerEnd;
  }
  else if (dataFile.find_first_of(" \t%") == std::string::npos && dataFile != "LIST")
  {
    layout.dataFile = BesideHeader(path, dataFile);
    layout.start = 0;
  }
  else
  {
    return layout; // several data files
  }
  // Every skipped line holds at least its line feed.
  layout.start += static_cast<std::uint64_t>(lineSkip > 0 ? lineSkip : 0);
  if (byteSkip >= 0)
  {
    layout.start += static_cast<std::uint64_t>(byteSkip);
  }
  else if (layout.encoding == VoxelDataLayout::Encoding::Raw)
  {
    layout.atEnd = true; // "byte skip: -1": the voxels are the last bytes of the file
  }
  layout.known = true;
  layout.headerFile = path;
  layout.bytes = bytes;
  layout.valueBytes = valueBytes;
  return layout;
}

} // namespace tarvic
