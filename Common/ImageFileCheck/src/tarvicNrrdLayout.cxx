// The voxel data layout of NRRD files: a text header, then the voxels in the same file (.nrrd) or
// in the data files that the header names (.nhdr). The header is read field by field as the
// format's library reads it (NrrdHeader), and refused where that library would misread it, be led
// into an error message longer than its buffer, or allocate what the file cannot hold.
#include "tarvicHeaderNumbers.h"
#include "tarvicNrrdHeader.h"
#include "tarvicNrrdWords.h"
#include "tarvicNumberedFiles.h"
#include "tarvicTextHeader.h"
#include "tarvicVoxelDataLayout.h"

namespace tarvic
{
namespace imagecheck
{
namespace
{

constexpr std::int64_t LargestCount = std::int64_t(1) << 62;

/** The data files a "data file" field names, beside the header, and for a list or a pattern the
 *  number of axes each of them holds (its last word, by default all axes but the last), else 0;
 *  false with `problem` for a field of none of the format's forms. */
bool DataFiles(const std::string & path, const NrrdHeader & header, std::vector<std::string> & files,
               std::int64_t & fileAxes, std::string & problem)
{
  const NrrdField & field = header.Get("data file");
  const std::vector<std::string> words = SplitAtBlanks(field.value);
  if (words.empty())
  {
    problem = LinePlace(field.line) + "the data file field names no file";
    return false;
  }
  const std::int64_t axes = static_cast<std::int64_t>(header.Sizes().size());
  fileAxes = axes - 1;
  std::string numberProblem;
  if (LowerCase(words[0]) == "list")
  {
    if (words.size() > 2 || (words.size() == 2 && !ReadWholeNumber(words[1], 1, axes, fileAxes, numberProblem)))
    {
      problem = LinePlace(field.line) + "the data file list gives no number of axes for its files from 1 to " +
                std::to_string(axes) + (numberProblem.empty() ? std::string() : " (" + numberProblem + ")");
      return false;
    }
    for (const std::string & name : header.ListedFiles())
    {
      files.push_back(BesideHeader(path, name));
    }
    if (files.empty())
    {
      problem = LinePlace(field.line) + "the data file list names no file";
      return false;
    }
    return true;
  }
  if (words.size() == 1)
  {
    fileAxes = 0;
    files.push_back(BesideHeader(path, words[0]));
    return true;
  }
  std::int64_t numbers[3] = { 0, 0, 0 };
  for (std::size_t k = 0; k < 3; ++k)
  {
    if (words.size() < 4 || words.size() > 5 ||
        !ReadWholeNumber(words[k + 1], -(std::int64_t(1) << 31), std::int64_t(1) << 31, numbers[k], numberProblem))
    {
      problem = LinePlace(field.line) + "the data file field is neither one file name nor a pattern with its first, " +
                "last and step numbers" + (numberProblem.empty() ? std::string() : " (" + numberProblem + ")");
      return false;
    }
  }
  if (words.size() == 5 && !ReadWholeNumber(words[4], 1, axes, fileAxes, numberProblem))
  {
    problem = LinePlace(field.line) + "the data file pattern gives no number of axes for its files from 1 to " +
              std::to_string(axes) + " (" + numberProblem + ")";
    return false;
  }
  std::vector<std::string> names;
  if (!NumberedFileNames(words[0], numbers[0], numbers[1], numbers[2], names, numberProblem))
  {
    problem = LinePlace(field.line) + numberProblem;
    return false;
  }
  for (const std::string & name : names)
  {
    files.push_back(BesideHeader(path, name));
  }
  return true;
}

} // namespace

VoxelDataLayout ReadNrrdLayout(const std::string & path)
{
  VoxelDataLayout layout;
  TextHeader text = ReadTextHeader(path, true, nullptr);
  if (text.lastLineUnended && text.problem.empty() && !text.lines.empty())
  {
    text.lines.pop_back(); // the format's library passes over a line without its line feed
  }
  layout.known = true;
  layout.headerFile = path;
  const std::string magic = text.lines.empty() || text.lines.front().number != 1 ? std::string() : text.lines.front().text;
  if (magic.size() != 8 || magic.compare(0, 7, "NRRD000") != 0 || magic[7] < '1' || magic[7] > '5')
  {
    layout.headerProblem = LinePlace(1) + Quoted(magic) + " is no NRRD magic line (\"NRRD0001\" to \"NRRD0005\")";
    return layout;
  }
  NrrdHeader header(text);
  if (!header.Read())
  {
    layout.headerProblem = header.Problem();
    return layout;
  }
  const std::size_t lastLine = text.lines.back().number;
  for (const char * required : { "dimension", "type", "sizes", "encoding" })
  {
    if (!header.Has(required))
    {
      layout.headerProblem = LinePlace(lastLine) + "the header ends without its " + required + " field";
      return layout;
    }
  }
  const std::string type = LowerCase(header.Get("type").value);
  std::uint64_t valueBytes = NrrdTypeSize(type);
  if (type == "block")
  {
    std::int64_t blockSize = 0;
    std::string problem;
    if (header.Has("block size"))
    {
      ReadWholeNumber(header.Get("block size").value, 1, LargestCount, blockSize, problem);
    }
    valueBytes = static_cast<std::uint64_t>(blockSize);
  }
  if (valueBytes == 0)
  {
    layout.headerProblem = LinePlace(header.Get("type").line) + Quoted(header.Get("type").value) +
                           (type == "block" ? " needs a block size of 1 or more bytes" : " is no type of the format");
    return layout;
  }
  std::uint64_t bytes = valueBytes;
  for (const std::int64_t size : header.Sizes())
  {
    if (size < 1)
    {
      layout.headerProblem = LinePlace(header.Get("sizes").line) + "an axis of " + std::to_string(size) +
                             " voxels: an image holds at least one voxel along every axis";
      return layout;
    }
    if (!MultiplySizes(bytes, static_cast<std::uint64_t>(size), bytes))
    {
      layout.headerProblem = LinePlace(header.Get("sizes").line) + "the sizes' product does not fit in 64 bits";
      return layout;
    }
  }

  const std::string encoding = LowerCase(header.Get("encoding").value);
  if (encoding == "raw")
  {
    layout.encoding = VoxelDataLayout::Encoding::Raw;
  }
  else if (encoding == "gzip" || encoding == "gz")
  {
    // The format's reader goes on with a stream that ends early or whose trailer is missing.
    layout.encoding = VoxelDataLayout::Encoding::Deflate;
    layout.checkStream = true;
  }
  else if (encoding == "ascii" || encoding == "txt" || encoding == "text")
  {
    layout.encoding = VoxelDataLayout::Encoding::Text;
  }
  else if (encoding == "hex")
  {
    layout.encoding = VoxelDataLayout::Encoding::Hex;
  }
  else if (encoding == "bz2" || encoding == "bzip2")
  {
    layout.encoding = VoxelDataLayout::Encoding::Other;
  }
  else
  {
    layout.headerProblem = LinePlace(header.Get("encoding").line) + Quoted(header.Get("encoding").value) +
                           " is no encoding of the format";
    return layout;
  }
  const bool byteOrdered = encoding == "raw" || encoding == "gzip" || encoding == "gz" || encoding == "bz2" ||
                           encoding == "bzip2";
  if (valueBytes > 1 && type != "block" && byteOrdered && !header.Has("endian"))
  {
    layout.headerProblem = LinePlace(lastLine) + "the header ends without the endian field that values of " +
                           std::to_string(valueBytes) + " bytes need";
    return layout;
  }
  if (header.Has("endian") && LowerCase(header.Get("endian").value) != "little" &&
      LowerCase(header.Get("endian").value) != "big")
  {
    layout.headerProblem = LinePlace(header.Get("endian").line) + Quoted(header.Get("endian").value) +
                           " is neither little nor big";
    return layout;
  }

  std::int64_t byteSkip = 0;
  std::int64_t lineSkip = 0;
  std::string problem;
  if (header.Has("byte skip"))
  {
    ReadWholeNumber(header.Get("byte skip").value, -1, LargestCount, byteSkip, problem);
  }
  if (header.Has("line skip"))
  {
    ReadWholeNumber(header.Get("line skip").value, 0, LargestCount, lineSkip, problem);
  }
  if (!header.Has("data file"))
  {
    if (!text.endedByBlankLine)
    {
      layout.headerProblem = LinePlace(lastLine) + "the header ends with the file, without the blank line before "
                                                   "its voxels, and names no data file";
      return layout;
    }
    layout.dataFile = path;
    layout.start = text.end;
  }
  else
  {
    std::vector<std::string> files;
    std::int64_t fileAxes = 0;
    if (!DataFiles(path, header, files, fileAxes, layout.headerProblem))
    {
      return layout;
    }
    const std::string countProblem = fileAxes == 0 ? std::string()
                                                   : DataFileCountProblem(header.Sizes(), fileAxes, files.size());
    if (!countProblem.empty())
    {
      layout.headerProblem = LinePlace(header.Get("data file").line) + countProblem;
      return layout;
    }
    layout.dataFile = files.front();
    if (files.size() > 1)
    {
      layout.pieceFiles = files;
    }
    layout.start = 0;
  }
  // Every skipped line holds at least its line feed. Bytes are skipped in the file, or in the
  // decompressed stream of compressed data.
  layout.start += static_cast<std::uint64_t>(lineSkip);
  if (byteSkip >= 0 && layout.encoding == VoxelDataLayout::Encoding::Deflate)
  {
    layout.skip = static_cast<std::uint64_t>(byteSkip);
  }
  else if (byteSkip >= 0)
  {
    layout.start += static_cast<std::uint64_t>(byteSkip);
  }
  else if (layout.encoding == VoxelDataLayout::Encoding::Raw)
  {
    layout.atEnd = true; // "byte skip: -1": the voxels are the last bytes of the file
  }
  layout.bytes = bytes;
  layout.valueBytes = valueBytes;
  layout.realValues = type == "float" || type == "double";
  layout.signedValues = layout.realValues || type[0] != 'u';
  return layout;
}

} // namespace imagecheck
} // namespace tarvic
