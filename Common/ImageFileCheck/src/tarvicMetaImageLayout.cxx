// The voxel data layout of MetaImage files: a text header of "Key = Value" lines ending with
// ElementDataFile, then the voxels in the same file (LOCAL, .mha) or in the files it names (.mhd
// with .raw or .zraw). The fields the format's library reads are checked as it reads them, and
// refused where it would misread them or fail on them without saying where.
#include "tarvicDirectionCheck.h"
#include "tarvicHeaderNumbers.h"
#include "tarvicNumberedFiles.h"
#include "tarvicTextHeader.h"
#include "tarvicVoxelDataLayout.h"

#include <cmath>
#include <map>
#include <sstream>

namespace tarvic
{
namespace imagecheck
{
namespace
{

/** Longest line of a field of numbers the format's library reads: it stops reading a header whose
 *  value runs past about 500 characters. Real fields are shorter (a 4-D TransformMatrix at full
 *  precision takes about 350). */
constexpr std::size_t LongestFieldLine = 480;
/** Longest value of a text field the library reads (ElementDataFile aside): it copies Comment,
 *  Name, ObjectType and the like into buffers of 255 characters, and aborts the program on a value
 *  of 255 or more. */
constexpr std::size_t LongestTextValue = 200;
constexpr std::int64_t MostAxes = 10; // the format's largest NDims
constexpr std::int64_t LargestCount = std::int64_t(1) << 62;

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

/** How the library reads a field's value, for the fields it reads. */
enum class Kind
{
  Text,         ///< free text (Comment, Name, ElementDataFile...)
  Truth,        ///< True or False
  Whole,        ///< one whole number
  Number,       ///< one decimal number
  PerAxis,      ///< NDims decimal numbers
  WholePerAxis, ///< NDims whole numbers
  Matrix,       ///< NDims x NDims decimal numbers
  Four          ///< four decimal numbers (Color)
};

const std::map<std::string, Kind> & KnownFields()
{
  static const std::map<std::string, Kind> fields = {
    { "Comment", Kind::Text },
    { "ObjectType", Kind::Text },
    { "ObjectSubType", Kind::Text },
    { "TransformType", Kind::Text },
    { "NDims", Kind::Whole },
    { "Name", Kind::Text },
    { "ID", Kind::Whole },
    { "ParentID", Kind::Whole },
    { "CompressedData", Kind::Truth },
    { "CompressedDataSize", Kind::Whole },
    { "BinaryData", Kind::Truth },
    { "BinaryDataByteOrderMSB", Kind::Truth },
    { "ElementByteOrderMSB", Kind::Truth },
    { "Color", Kind::Four },
    { "Position", Kind::PerAxis },
    { "Offset", Kind::PerAxis },
    { "Origin", Kind::PerAxis },
    { "Orientation", Kind::Matrix },
    { "Rotation", Kind::Matrix },
    { "TransformMatrix", Kind::Matrix },
    { "CenterOfRotation", Kind::PerAxis },
    { "DistanceUnits", Kind::Text },
    { "AnatomicalOrientation", Kind::Text },
    { "ElementSpacing", Kind::PerAxis },
    { "ElementSize", Kind::PerAxis },
    { "DimSize", Kind::WholePerAxis },
    { "HeaderSize", Kind::Whole },
    { "Modality", Kind::Text },
    { "SequenceID", Kind::PerAxis },
    { "ElementMin", Kind::Number },
    { "ElementMax", Kind::Number },
    { "ElementNumberOfChannels", Kind::Whole },
    { "ElementType", Kind::Text },
    { "ElementDataFile", Kind::Text },
    { "AcquisitionDate", Kind::Text },
  };
  return fields;
}

bool IsTrue(const std::string & value)
{
  return value == "True" || value == "true" || value == "TRUE" || value == "1";
}

bool IsTruth(const std::string & value)
{
  return IsTrue(value) || value == "False" || value == "false" || value == "FALSE" || value == "0";
}

struct Field
{
  std::size_t line = 0;
  std::string value;
};

class MetaImageHeader
{
public:
  explicit MetaImageHeader(const TextHeader & text)
    : m_Text(text)
  {
  }

  bool Read();

  const std::string & Problem() const { return m_Problem; }
  bool Has(const std::string & name) const { return m_Fields.count(name) > 0; }
  const Field & Get(const std::string & name) const { return m_Fields.at(name); }
  const std::vector<std::int64_t> & Sizes() const { return m_Sizes; }

private:
  bool Fail(std::size_t line, const std::string & problem)
  {
    m_Problem = LinePlace(line) + problem;
    return false;
  }
  bool CheckValue(const std::string & key, const Field & field, Kind kind);

  const TextHeader & m_Text;
  std::map<std::string, Field> m_Fields;
  std::int64_t m_Axes = 0;
  std::vector<std::int64_t> m_Sizes;
  std::string m_Problem;
};

bool MetaImageHeader::Read()
{
  if (!m_Text.problem.empty())
  {
    m_Problem = m_Text.problem;
    return false;
  }
  for (const HeaderLine & line : m_Text.lines)
  {
    const std::size_t equals = line.text.find('=');
    if (equals == std::string::npos)
    {
      return Fail(line.number, Quoted(line.text) + " is no line of a MetaImage header (\"Key = Value\")");
    }
    const std::string key = TrimBlanks(line.text.substr(0, equals));
    const auto known = KnownFields().find(key);
    if (known == KnownFields().end())
    {
      continue; // a field of another program: the library passes it over
    }
    const std::size_t valueLength = line.text.size() - equals - 1;
    if (known->second == Kind::Text && key != "ElementDataFile" && valueLength > LongestTextValue)
    {
      return Fail(line.number, "the " + key + " value is " + std::to_string(valueLength) + " characters long; at most " +
                                 std::to_string(LongestTextValue) + " are read");
    }
    if (known->second != Kind::Text && line.text.size() > LongestFieldLine)
    {
      return Fail(line.number, "the " + key + " line is " + std::to_string(line.text.size()) + " characters long; at most " +
                                 std::to_string(LongestFieldLine) + " are read");
    }
    const auto given = m_Fields.find(key);
    if (given != m_Fields.end())
    {
      return Fail(line.number, key + " was given before, on line " + std::to_string(given->second.line));
    }
    m_Fields[key] = { line.number, TrimBlanks(line.text.substr(equals + 1)) };
  }
  const std::size_t last = m_Text.lines.empty() ? 1 : m_Text.lines.back().number;
  for (const char * required : { "NDims", "DimSize", "ElementType", "ElementDataFile" })
  {
    if (!Has(required))
    {
      return Fail(last, std::string("the header ends without the ") + required + " line" +
                          (std::string(required) == "ElementDataFile" ? " that says where its voxels are" : "") +
                          " (the file is cut short, or no MetaImage file)");
    }
  }
  std::string problem;
  if (!ReadWholeNumber(Get("NDims").value, 1, MostAxes, m_Axes, problem))
  {
    return Fail(Get("NDims").line, "NDims: " + problem);
  }
  for (const auto & [key, field] : m_Fields)
  {
    if (!CheckValue(key, field, KnownFields().at(key)))
    {
      return false;
    }
  }
  if (ElementSize(Get("ElementType").value) == 0)
  {
    return Fail(Get("ElementType").line, Quoted(Get("ElementType").value) + " is no ElementType of the format");
  }
  return true;
}

bool MetaImageHeader::CheckValue(const std::string & key, const Field & field, Kind kind)
{
  std::string problem;
  const std::vector<std::string> words = SplitAtBlanks(field.value);
  std::size_t wanted = 1;
  switch (kind)
  {
    case Kind::Text:
      return true;
    case Kind::Truth:
      return IsTruth(field.value) || Fail(field.line, key + ": " + Quoted(field.value) + " is neither True nor False");
    case Kind::Whole:
    {
      std::int64_t value = 0;
      // A CompressedDataSize of 0 leaves the reader nothing to inflate.
      const std::int64_t lowest = key == "HeaderSize"
                                    ? -1
                                    : (key == "ElementNumberOfChannels" || key == "CompressedDataSize" ? 1 : 0);
      const bool identity = key == "ID" || key == "ParentID";
      return ReadWholeNumber(field.value, identity ? -LargestCount : lowest, LargestCount, value, problem) ||
             Fail(field.line, key + ": " + problem);
    }
    case Kind::Number:
      wanted = 1;
      break;
    case Kind::PerAxis:
    case Kind::WholePerAxis:
      wanted = static_cast<std::size_t>(m_Axes);
      break;
    case Kind::Matrix:
      wanted = static_cast<std::size_t>(m_Axes * m_Axes);
      break;
    case Kind::Four:
      wanted = 4;
      break;
  }
  if (words.size() != wanted)
  {
    return Fail(field.line, key + " gives " + std::to_string(words.size()) + " values; NDims " + std::to_string(m_Axes) +
                              " asks for " + std::to_string(wanted));
  }
  std::vector<double> values;
  for (const std::string & word : words)
  {
    if (kind == Kind::WholePerAxis)
    {
      std::int64_t size = 0;
      if (!ReadWholeNumber(word, 0, LargestCount, size, problem))
      {
        return Fail(field.line, key + ": " + problem);
      }
      m_Sizes.push_back(size);
      continue;
    }
    double value = 0.0;
    if (!ReadDecimal(word, value, problem))
    {
      return Fail(field.line, key + ": " + problem);
    }
    if ((key == "ElementSpacing" || key == "ElementSize") && value == 0.0)
    {
      return Fail(field.line, key + ": a voxel spacing of 0; the voxels would have no size");
    }
    if ((key == "ElementSpacing" || key == "ElementSize") && value < 0.0)
    {
      // The library reads a negative spacing as 1, not as a flipped axis.
      return Fail(field.line, key + ": a negative voxel spacing (" + word + "); a voxel's size is greater than 0");
    }
    values.push_back(value);
  }
  if (kind == Kind::PerAxis && key != "SequenceID" && !WithinReach(values))
  {
    return Fail(field.line, BeyondReach(key + " " + VectorText(values)));
  }
  if (kind == Kind::Matrix)
  {
    // The library takes the matrix as it is, as the image's direction cosines.
    std::vector<std::vector<double>> axes(static_cast<std::size_t>(m_Axes));
    for (std::size_t k = 0; k < values.size(); ++k)
    {
      axes[k / static_cast<std::size_t>(m_Axes)].push_back(values[k]);
    }
    const double deviation = OrthonormalDeviation(axes);
    if (!(deviation <= DirectionTolerance))
    {
      std::ostringstream text;
      text << key << " is no rotation: its rows are not orthonormal (they stray by " << deviation << "; at most "
           << DirectionTolerance << " is read)";
      return Fail(field.line, text.str());
    }
  }
  return true;
}

/** The number of axes each file of a list or a pattern holds, as the reader takes it from `word`
 *  ("2", "2D"): all axes but the last when the word gives none of 1 to `axes`. False for a word
 *  that is no decimal number. */
bool FileAxes(const std::string & word, std::int64_t axes, std::int64_t & fileAxes, std::string & problem)
{
  fileAxes = 0;
  const std::string digits = !word.empty() && (word.back() == 'D' || word.back() == 'd') ? word.substr(0, word.size() - 1)
                                                                                         : word;
  if (!word.empty() && !ReadWholeNumber(digits, 0, LargestCount, fileAxes, problem))
  {
    return false;
  }
  if (fileAxes < 1 || fileAxes > axes)
  {
    fileAxes = axes - 1;
  }
  return true;
}

/** The data files an ElementDataFile line names (LOCAL aside), beside the header, as many as the
 *  reader reads; `headerLines` the number of lines up to that line. */
bool DataFiles(const std::string & path, const MetaImageHeader & header, std::size_t headerLines,
               std::vector<std::string> & files, std::string & problem)
{
  const Field & field = header.Get("ElementDataFile");
  const std::vector<std::string> words = SplitAtBlanks(field.value);
  if (words.empty())
  {
    problem = LinePlace(field.line) + "ElementDataFile names no file";
    return false;
  }
  const bool list = words[0] == "LIST";
  const bool pattern = words.size() >= 4 && words[0].find('%') != std::string::npos;
  if (pattern && words.size() > 4)
  {
    // The reader places the voxels of such files wrongly, whatever number of axes it gives.
    problem = LinePlace(field.line) + "ElementDataFile gives its pattern's files a number of axes of their own (" +
              Quoted(words[4]) + "), which the reader does not read in their place";
    return false;
  }
  std::int64_t fileAxes = 0;
  if ((list || pattern) && !FileAxes(list && words.size() > 1 ? words[1] : std::string(),
                                     static_cast<std::int64_t>(header.Sizes().size()), fileAxes, problem))
  {
    problem = LinePlace(field.line) + "ElementDataFile gives no number of axes for its files (" + problem + ")";
    return false;
  }
  // The reader reads one file for each voxel of the axes the files do not hold.
  std::size_t wanted = 1;
  for (std::size_t axis = static_cast<std::size_t>(fileAxes); axis < header.Sizes().size() && wanted <= MostDataFiles;
       ++axis)
  {
    const std::int64_t size = header.Sizes()[axis];
    wanted = size > MostDataFiles ? MostDataFiles + 1 : wanted * static_cast<std::size_t>(size);
  }
  if (list)
  {
    // The lines after a LIST name its files.
    const TextHeader whole = ReadTextHeader(path, false, nullptr);
    if (!whole.problem.empty())
    {
      problem = whole.problem;
      return false;
    }
    for (std::size_t k = headerLines; k < whole.lines.size() && files.size() < wanted; ++k)
    {
      files.push_back(BesideHeader(path, TrimBlanks(whole.lines[k].text)));
    }
  }
  if (pattern)
  {
    std::int64_t numbers[3] = { 0, 0, 0 };
    for (std::size_t k = 0; k < 3; ++k)
    {
      if (!ReadWholeNumber(words[k + 1], -(std::int64_t(1) << 31), std::int64_t(1) << 31, numbers[k], problem))
      {
        problem = LinePlace(field.line) + "ElementDataFile: " + problem;
        return false;
      }
    }
    std::vector<std::string> names;
    if (!NumberedFileNames(words[0], numbers[0], numbers[1], numbers[2], names, problem))
    {
      problem = LinePlace(field.line) + problem;
      return false;
    }
    for (const std::string & name : names)
    {
      files.push_back(BesideHeader(path, name));
    }
  }
  if (list || pattern)
  {
    problem = DataFileCountProblem(header.Sizes(), fileAxes, files.size());
    problem = problem.empty() ? problem : LinePlace(field.line) + problem;
    return problem.empty();
  }
  // One file, whose name may hold blanks.
  files.push_back(BesideHeader(path, field.value));
  return true;
}

} // namespace

VoxelDataLayout ReadMetaImageLayout(const std::string & path)
{
  VoxelDataLayout layout;
  layout.known = true;
  layout.headerFile = path;
  const TextHeader text = ReadTextHeader(path, false, [](const std::string & line) {
    const std::size_t equals = line.find('=');
    return equals != std::string::npos && TrimBlanks(line.substr(0, equals)) == "ElementDataFile";
  });
  MetaImageHeader header(text);
  if (!header.Read())
  {
    layout.headerProblem = header.Problem();
    return layout;
  }
  const std::uint64_t valueBytes = ElementSize(header.Get("ElementType").value);
  std::uint64_t bytes = valueBytes;
  std::int64_t channels = 1;
  std::string problem;
  if (header.Has("ElementNumberOfChannels"))
  {
    ReadWholeNumber(header.Get("ElementNumberOfChannels").value, 1, LargestCount, channels, problem);
  }
  bool fits = MultiplySizes(bytes, static_cast<std::uint64_t>(channels), bytes);
  for (std::size_t axis = 0; axis < header.Sizes().size(); ++axis)
  {
    const std::int64_t size = header.Sizes()[axis];
    if (size < 1)
    {
      // The reader reads an image of no voxels, having said on a line of its own that its data
      // was not read completely when there is any.
      layout.headerProblem = LinePlace(header.Get("DimSize").line) + "DimSize gives 0 voxels along axis " +
                             std::to_string(axis + 1) + "; an image holds at least one voxel along every axis";
      return layout;
    }
    fits = fits && MultiplySizes(bytes, static_cast<std::uint64_t>(size), bytes);
  }
  if (!fits)
  {
    layout.headerProblem = LinePlace(header.Get("DimSize").line) + "the sizes' product does not fit in 64 bits";
    return layout;
  }
  layout.bytes = bytes;
  layout.valueBytes = valueBytes;
  const std::string & type = header.Get("ElementType").value;
  layout.realValues = type == "MET_FLOAT" || type == "MET_DOUBLE";
  layout.signedValues = type.compare(0, 5, "MET_U") != 0;

  std::int64_t headerSize = 0;
  if (header.Has("HeaderSize"))
  {
    ReadWholeNumber(header.Get("HeaderSize").value, -1, LargestCount, headerSize, problem);
  }
  const std::string dataFile = header.Get("ElementDataFile").value;
  if (dataFile == "LOCAL" || dataFile == "Local" || dataFile == "local")
  {
    // The reader skips HeaderSize bytes more after the header, into the voxels themselves (from
    // their end, for -1), where the format gives it for the data files a header names.
    if (headerSize != 0)
    {
      layout.headerProblem = LinePlace(header.Get("HeaderSize").line) + "a HeaderSize of " + std::to_string(headerSize) +
                             " where the voxels follow the header in its own file (ElementDataFile = LOCAL): the "
                             "reader would take its voxels from another place";
      return layout;
    }
    layout.dataFile = path;
    layout.start = text.end;
  }
  else
  {
    std::vector<std::string> files;
    if (!DataFiles(path, header, text.lines.size(), files, layout.headerProblem))
    {
      return layout;
    }
    layout.dataFile = files.front();
    if (files.size() > 1)
    {
      layout.pieceFiles = files;
    }
    layout.start = headerSize > 0 ? static_cast<std::uint64_t>(headerSize) : 0;
  }

  const bool asText = header.Has("BinaryData") && !IsTrue(header.Get("BinaryData").value);
  if (asText && header.Has("CompressedData") && IsTrue(header.Get("CompressedData").value))
  {
    // The reader reads the compressed bytes as text.
    layout.headerProblem = LinePlace(header.Get("BinaryData").line) +
                           "BinaryData = False says the voxels are written as text, and CompressedData = True "
                           "says they are compressed";
    return layout;
  }
  if (header.Has("CompressedData") && IsTrue(header.Get("CompressedData").value))
  {
    // The format's reader inflates what it finds and goes on with a short stream, having printed
    // a line of its own on a damaged one.
    layout.encoding = VoxelDataLayout::Encoding::Deflate;
    layout.checkStream = true;
    layout.checkFirst = true;
    std::int64_t streamBytes = 0;
    if (header.Has("CompressedDataSize"))
    {
      ReadWholeNumber(header.Get("CompressedDataSize").value, 0, LargestCount, streamBytes, problem);
    }
    else if (layout.dataFile == path)
    {
      // Without it the reader fails to inflate voxels in the header's own file, says so on a line
      // of its own, and goes on with what it has.
      layout.headerProblem = LinePlace(header.Get("CompressedData").line) +
                             "the voxels are compressed in the header's own file, and no CompressedDataSize line says "
                             "how many bytes they take";
      return layout;
    }
    layout.streamBytes = static_cast<std::uint64_t>(streamBytes);
  }
  else if (asText)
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

} // namespace imagecheck
} // namespace tarvic
