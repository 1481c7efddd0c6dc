/*
 * Turns the text lines of an NRRD header into a map of fields and checks their values before
 * anything is laid out from them. Read() first files each line through ReadLine(), which keeps the
 * line number beside the value, and only then calls CheckFields(), because a field may depend on
 * one that comes later in the header. The checks share m_Dimension and the map, and they run from
 * the dimension through the per-axis values and the space to the spacings, each relying on the
 * ones before. A failed check sets m_Problem and returns false, which ends the whole read. Sizes
 * and listed files are appended to, so an object serves for one Read().
 */
#include "tarvicNrrdHeader.h"

#include "tarvicDirectionCheck.h"
#include "tarvicHeaderNumbers.h"
#include "tarvicNrrdWords.h"

#include <cmath>
#include <sstream>

namespace tarvic
{
namespace imagecheck
{
namespace
{

constexpr std::int64_t MostAxes = 16;     // the format's largest dimension
constexpr std::int64_t MostSpaceAxes = 8; // and its largest space dimension
// 2^62 fits a signed 64-bit integer with room to spare, but the product of several such sizes may
// not; ReadNrrdLayout multiplies them with its own overflow check.
constexpr std::int64_t LargestCount = std::int64_t(1) << 62;

/** The vectors of a field written as "(a,b,c) (d,e,f)" ("none" standing for one where allowed). */
std::vector<std::string> VectorTexts(const std::string & value)
{
  std::vector<std::string> texts;
  std::size_t at = 0;
  while ((at = value.find_first_not_of(" \t", at)) != std::string::npos)
  {
    // A word that opens with a bracket runs to its closing one, blanks included: "(1, 0, 0) none"
    // gives "(1, 0, 0)" and "none".
    const std::size_t end = value[at] == '(' ? value.find(')', at) : value.find_first_of(" \t", at);
    // A bracket that is never closed takes the rest of the value, which ReadVector then refuses
    // because it does not end in ')'. `stop` lies beyond `at` in every case, so the loop ends.
    const std::size_t stop = end == std::string::npos ? value.size() : (value[at] == '(' ? end + 1 : end);
    texts.push_back(value.substr(at, stop - at));
    at = stop;
  }
  return texts;
}

} // namespace

bool NrrdHeader::Read()
{
  if (!m_Text.problem.empty())
  {
    m_Problem = m_Text.problem;
    return false;
  }
  for (std::size_t i = 1; i < m_Text.lines.size(); ++i)
  {
    if (!ReadLine(m_Text.lines[i]))
    {
      return false;
    }
  }
  return CheckFields();
}

bool NrrdHeader::ReadLine(const HeaderLine & line)
{
  const std::string & text = line.text;
  // Once set, this mode lasts to the end of the header, and it is tested first so that a file name
  // starting with '#' or holding ": " is still taken as a name.
  if (m_InFileList)
  {
    // "data file: LIST": every line after it names a data file.
    if (text.size() > LongestNrrdFieldLine)
    {
      return Fail(line.number, "the data file name is " + std::to_string(text.size()) + " characters long; at most " +
                                 std::to_string(LongestNrrdFieldLine) + " are read");
    }
    m_ListedFiles.push_back(text);
    return true;
  }
  if (text[0] == '#' || text.find(":=") != std::string::npos)
  {
    return true; // a comment, or a key/value pair: free text
  }
  // The colon needs a blank after it: "sizes:3" has no name here and is refused.
  const std::size_t colon = text.find(": ");
  const std::string name = colon == std::string::npos ? std::string() : NrrdFieldName(text.substr(0, colon));
  if (name.empty())
  {
    return Fail(line.number, Quoted(text) + " is no field of an NRRD header (\"name: value\"), comment or key/value pair");
  }
  if (name != "content" && text.size() > LongestNrrdFieldLine)
  {
    return Fail(line.number, "the " + name + " field is " + std::to_string(text.size()) + " characters long; at most " +
                               std::to_string(LongestNrrdFieldLine) + " are read");
  }
  const auto given = m_Fields.find(name);
  if (given != m_Fields.end())
  {
    return Fail(line.number, "the " + name + " field was given before, on line " + std::to_string(given->second.line));
  }
  m_Fields[name] = { line.number, TrimBlanks(text.substr(colon + 2)) };
  // Only the first word counts, since a number of axes may follow, as in "LIST 2". An empty value
  // has no first word, hence the test before the index; DataFiles() reports that case.
  if (name == "data file" &&
      LowerCase(SplitAtBlanks(m_Fields[name].value).empty() ? std::string() : SplitAtBlanks(m_Fields[name].value)[0]) ==
        "list")
  {
    m_InFileList = true;
  }
  return true;
}

// Checks a field that holds one value per axis, as numbers or against a list of words. An absent
// field passes. m_Dimension must have been read before, as the count is compared with it.
bool NrrdHeader::CheckAxisValues(const std::string & name, bool numbers,
                                 const std::function<bool(const std::string &)> & isWord)
{
  if (!Has(name))
  {
    return true;
  }
  const NrrdField & field = Get(name);
  const std::vector<std::string> values = SplitAtBlanks(field.value);
  if (static_cast<std::int64_t>(values.size()) != m_Dimension)
  {
    return Fail(field.line, "the " + name + " field gives " + std::to_string(values.size()) + " values for " +
                              std::to_string(m_Dimension) + " axes");
  }
  for (const std::string & value : values)
  {
    double number = 0.0;
    std::string problem;
    // "nan" is the format's own word for a value that is not known.
    if (numbers && LowerCase(value) != "nan" && !ReadDecimal(value, number, problem))
    {
      return Fail(field.line, name + ": " + problem);
    }
    // Zero is refused on every axis, whereas nan and a minus sign are left to CheckKnownSpacings,
    // which knows the kinds of the axes.
    if (numbers && name == "spacings" && number == 0.0 && LowerCase(value) != "nan")
    {
      return Fail(field.line, "spacings: a voxel spacing of 0; the voxels would have no size");
    }
    if (numbers && name == "spacings" && !WithinReach({ number }))
    {
      return Fail(field.line, BeyondReach("the spacing " + Quoted(value)));
    }
    if (isWord && !isWord(value))
    {
      return Fail(field.line, name + ": " + Quoted(value) + " is none of the format's words for it");
    }
  }
  return true;
}

// Cuts the text between the brackets at its commas and appends each number to `vector`, which the
// caller must pass empty. For an allowed "none" it returns true with `none` set and nothing
// appended, so `none` has to be looked at before the vector is used.
bool NrrdHeader::ReadVector(const NrrdField & field, const std::string & text, std::vector<double> & vector, bool mayBeNone,
                            bool & none)
{
  none = false;
  if (mayBeNone && text == "none")
  {
    none = true;
    return true;
  }
  // The size comes first because front() and back() need a character to return.
  if (text.size() < 2 || text.front() != '(' || text.back() != ')')
  {
    return Fail(field.line, Quoted(text) + " is no vector (\"(x,y,z)\")");
  }
  std::string inner = text.substr(1, text.size() - 2);
  std::size_t at = 0;
  while (true)
  {
    const std::size_t comma = inner.find(',', at);
    const std::string component = TrimBlanks(inner.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    double value = 0.0;
    std::string problem;
    if (!ReadDecimal(component, value, problem))
    {
      return Fail(field.line, "in the vector " + Quoted(text) + ", " + problem);
    }
    vector.push_back(value);
    if (comma == std::string::npos)
    {
      return true;
    }
    // After a trailing comma, as in "(1,2,)", `at` equals the size of `inner`; substr still
    // accepts that and gives an empty component for ReadDecimal to judge.
    at = comma + 1;
  }
}

// Two counts are at work: one direction for each axis of the array, "none" included, and one
// component for each axis of the space. Four axes in a space of three fit "none (1,0,0) (0,1,0)
// (0,0,1)".
bool NrrdHeader::CheckSpaceDirections(std::int64_t spaceAxes)
{
  const NrrdField & field = Get("space directions");
  const std::vector<std::string> texts = VectorTexts(field.value);
  if (static_cast<std::int64_t>(texts.size()) != m_Dimension)
  {
    return Fail(field.line, "the space directions field gives " + std::to_string(texts.size()) + " directions for " +
                              std::to_string(m_Dimension) + " axes");
  }
  std::vector<std::vector<double>> axes;
  for (std::size_t axis = 0; axis < texts.size(); ++axis)
  {
    std::vector<double> vector;
    bool none = false;
    if (!ReadVector(field, texts[axis], vector, true, none))
    {
      return false;
    }
    // An axis outside space has no direction to compare, so it stays out of `axes` and of the
    // perpendicularity check.
    if (none)
    {
      continue;
    }
    const std::string which = "the space direction " + texts[axis] + " of axis " + std::to_string(axis + 1);
    if (static_cast<std::int64_t>(vector.size()) != spaceAxes)
    {
      return Fail(field.line, which + " has " + std::to_string(vector.size()) + " components in a space of " +
                                std::to_string(spaceAxes) + " axes");
    }
    // The libraries take a voxel's size along an axis as the length of its direction.
    const double length = LibraryLength(vector);
    // An infinite length would also exceed LargestCoordinate below; testing it first gives it its
    // own message.
    if (!std::isfinite(length))
    {
      return Fail(field.line, which + " is too long: its length overflows double precision");
    }
    // Must come before the division by `length` further down.
    if (length == 0.0)
    {
      return Fail(field.line, which + " has length 0: the voxels would have no size along it");
    }
    if (length > LargestCoordinate)
    {
      std::ostringstream text;
      text << which << ", " << length << " mm long,";
      return Fail(field.line, BeyondReach(text.str()));
    }
    // Scaling to unit length takes the voxel size out, so that the deviation measures angles
    // alone: (0,0,2.5) becomes (0,0,1).
    for (double & component : vector)
    {
      component /= length;
    }
    axes.push_back(vector);
  }
  const double deviation = OrthonormalDeviation(axes);
  // Written as a negated "<=" so that a NaN deviation fails too; a plain ">" would let it pass.
  if (!(deviation <= DirectionTolerance))
  {
    std::ostringstream text;
    text << "the space directions of the axes are not perpendicular to each other (their cosines stray by " << deviation
         << "; at most " << DirectionTolerance << " is read)";
    return Fail(field.line, text.str());
  }
  return true;
}

// Refuses axes of space whose spacing is unknown or negative. It runs last because it indexes
// values whose counts and words the earlier checks have settled; a header with neither spacings
// nor space directions passes.
bool NrrdHeader::CheckKnownSpacings()
{
  // The axes of space: those of a domain kind, or of none given. The others (a vector's
  // components, a time axis) have no spacing in millimetres.
  const std::vector<std::string> kinds = Has("kinds") ? SplitAtBlanks(Get("kinds").value) : std::vector<std::string>();
  const auto inSpace = [&kinds](std::size_t axis) {
    const std::string kind = axis < kinds.size() ? LowerCase(kinds[axis]) : std::string("???");
    return kind == "domain" || kind == "space" || kind == "none" || kind == "???";
  };
  if (Has("spacings"))
  {
    const NrrdField & field = Get("spacings");
    const std::vector<std::string> values = SplitAtBlanks(field.value);
    for (std::size_t axis = 0; axis < values.size(); ++axis)
    {
      const std::string which = " along axis " + std::to_string(axis + 1) + ", an axis of space, ";
      if (inSpace(axis) && LowerCase(values[axis]) == "nan")
      {
        return Fail(field.line, "spacings: the spacing" + which +
                                  "is not known (nan); the reader would take it as 1 mm, and a measure needs it");
      }
      // The first character is enough: CheckAxisValues has already read the value as a number and
      // refused zero.
      if (inSpace(axis) && values[axis][0] == '-')
      {
        return Fail(field.line, "spacings: the spacing" + which + "is negative (" + values[axis] +
                                  "); the reader would take it as 1 mm");
      }
    }
  }
  if (Has("space directions"))
  {
    const NrrdField & field = Get("space directions");
    const std::vector<std::string> texts = VectorTexts(field.value);
    for (std::size_t axis = 0; axis < texts.size(); ++axis)
    {
      if (inSpace(axis) && texts[axis] == "none")
      {
        return Fail(field.line, "the space direction of axis " + std::to_string(axis + 1) +
                                  ", an axis of space, is none: its spacing is not known; the reader would take it as "
                                  "1 mm, and a measure needs it");
      }
    }
  }
  return true;
}

// Checks the collected fields in order of dependence, whatever their order in the header, and
// fills m_Dimension and m_Sizes on the way.
bool NrrdHeader::CheckFields()
{
  std::string problem;
  // Nothing else is checked then and m_Sizes stays empty. ReadNrrdLayout relies on
  // Has("dimension") to stop before it uses other fields.
  if (!Has("dimension"))
  {
    return true; // the format's reader refuses it in its own (short) words
  }
  if (!ReadWholeNumber(Get("dimension").value, 1, MostAxes, m_Dimension, problem))
  {
    return Fail(Get("dimension").line, "dimension: " + problem);
  }
  if (Has("sizes"))
  {
    const NrrdField & field = Get("sizes");
    for (const std::string & word : SplitAtBlanks(field.value))
    {
      std::int64_t size = 0;
      // A size of 0 is let through here; ReadNrrdLayout refuses it with a message about empty
      // axes.
      if (!ReadWholeNumber(word, 0, LargestCount, size, problem))
      {
        return Fail(field.line, "sizes: " + problem);
      }
      m_Sizes.push_back(size);
    }
    if (static_cast<std::int64_t>(m_Sizes.size()) != m_Dimension)
    {
      return Fail(field.line, "the sizes field gives " + std::to_string(m_Sizes.size()) + " sizes for " +
                                std::to_string(m_Dimension) + " axes");
    }
  }
  for (const char * name : { "spacings", "thicknesses", "axis mins", "axis maxs" })
  {
    if (!CheckAxisValues(name, true))
    {
      return false;
    }
  }
  if (!CheckAxisValues("kinds", false, IsNrrdKind) || !CheckAxisValues("centers", false, IsNrrdCenter))
  {
    return false;
  }
  // These fields hold one number for the whole image and get no exemption for "nan", unlike the
  // per-axis ones. The value itself is dropped.
  for (const char * name : { "min", "max", "old min", "old max" })
  {
    double value = 0.0;
    if (Has(name) && !ReadDecimal(Get(name).value, value, problem))
    {
      return Fail(Get(name).line, std::string(name) + ": " + problem);
    }
  }
  std::int64_t whole = 0;
  // Only the ranges matter here, as `whole` is thrown away. ReadNrrdLayout reads block size, line
  // skip and byte skip again without looking at the result, so its bounds must not be narrower
  // than these.
  const struct
  {
    const char * name;
    std::int64_t lowest;
    std::int64_t highest;
  } counts[] = { { "block size", 1, LargestCount },
                 { "line skip", 0, LargestCount },
                 { "byte skip", -1, LargestCount },
                 { "number", 0, LargestCount } };
  for (const auto & count : counts)
  {
    if (Has(count.name) && !ReadWholeNumber(Get(count.name).value, count.lowest, count.highest, whole, problem))
    {
      return Fail(Get(count.name).line, std::string(count.name) + ": " + problem);
    }
  }

  // 0 stands for "no space given", which the origin and the directions below both test.
  std::int64_t spaceAxes = 0;
  if (Has("space"))
  {
    spaceAxes = NrrdSpaceAxes(Get("space").value);
    if (spaceAxes == 0)
    {
      return Fail(Get("space").line, Quoted(Get("space").value) + " is no space the format knows");
    }
  }
  if (Has("space dimension"))
  {
    if (!ReadWholeNumber(Get("space dimension").value, 1, MostSpaceAxes, spaceAxes, problem))
    {
      return Fail(Get("space dimension").line, "space dimension: " + problem);
    }
  }
  if (Has("space origin"))
  {
    const NrrdField & field = Get("space origin");
    if (spaceAxes == 0)
    {
      return Fail(field.line, "a space origin is given, but no space or space dimension");
    }
    std::vector<double> origin;
    bool none = false;
    // `mayBeNone` is false, so the word "none" is refused here as no vector.
    if (!ReadVector(field, field.value, origin, false, none))
    {
      return false;
    }
    if (!WithinReach(origin))
    {
      return Fail(field.line, BeyondReach("the space origin " + VectorText(origin)));
    }
    if (spaceAxes > 0 && static_cast<std::int64_t>(origin.size()) != spaceAxes)
    {
      return Fail(field.line, "the space origin has " + std::to_string(origin.size()) + " components in a space of " +
                                std::to_string(spaceAxes) + " axes");
    }
  }
  if (Has("measurement frame"))
  {
    const NrrdField & field = Get("measurement frame");
    // The vectors only have to be readable; their number, length and component count are not
    // compared with anything. `vector` is new in each round because ReadVector appends.
    for (const std::string & text : VectorTexts(field.value))
    {
      std::vector<double> vector;
      bool none = false;
      if (!ReadVector(field, text, vector, false, none))
      {
        return false;
      }
    }
  }
  // Comes after both space fields, since the component count of each direction is held against
  // `spaceAxes`, which must not be 0 by then.
  if (Has("space directions"))
  {
    if (spaceAxes == 0)
    {
      return Fail(Get("space directions").line, "space directions are given, but no space or space dimension");
    }
    if (!CheckSpaceDirections(spaceAxes))
    {
      return false;
    }
  }
  return CheckKnownSpacings();
}


} // namespace imagecheck
} // namespace tarvic
