/*
 * Walks the arrays of point, cell and field data: a header is read word by word, its values are
 * skipped with a check of their number, and optional METADATA are consumed. This order matters, as
 * m_Text and m_File share one position in the file and each step begins where the last one
 * stopped. DataArrays hands FIELD sections to Field, and both finish an array with Metadata, which
 * puts the position back if no metadata follow.
 */
#include "tarvicLegacyVtkArrays.h"

#include "tarvicDecimalNumbers.h"
#include "tarvicFileCursor.h"
#include "tarvicMeshFileDamage.h"
#include "tarvicTextScanner.h"
#include "tarvicVtkInformationKeys.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <vector>

namespace tarvic::meshfile
{
namespace
{

// Splits at whitespace, so runs of blanks give no empty words and a blank line gives an empty
// vector.
std::vector<std::string> WordsOfLine(const std::string & line)
{
  std::istringstream words(line);
  std::vector<std::string> result;
  for (std::string word; words >> word;)
  {
    result.push_back(word);
  }
  return result;
}

} // namespace

// m_File is the scanner's own cursor, not a second one: moving either moves both, and a position
// taken from m_File is one that m_Text can be restored to.
LegacyVtkArrays::LegacyVtkArrays(TextScanner & text, bool binary)
  : m_Text(text)
  , m_File(text.Cursor())
  , m_Binary(binary)
{
}

std::uint64_t LegacyVtkArrays::Count(const char * what)
{
  return ReadLegacyCount(m_Text, what);
}

LegacyValueType LegacyVtkArrays::Type()
{
  return ReadLegacyType(m_Text);
}

// Belongs between the last word of a header and the first value.
void LegacyVtkArrays::EndOfHeaderLine(const LegacyValueType & type, std::uint64_t count)
{
  EndLegacyHeaderLine(m_Text, m_Binary, type, count);
}

/** The arrays of one POINT_DATA or CELL_DATA, up to the end of the file or the next of them
 *  (whose keyword it returns). */
std::string LegacyVtkArrays::DataArrays(std::uint64_t tuples)
{
  while (!m_Text.AtEnd())
  {
    const std::string word = m_Text.Word();
    // Keywords are matched in any case, while `word` keeps the file's spelling for the message.
    const std::string keyword = LowerCase(word);
    if (keyword == "point_data" || keyword == "cell_data")
    {
      return keyword;
    }
    if (keyword == "field")
    {
      // Field reads the values and METADATA of its arrays itself, so the steps below are passed
      // over.
      Field(static_cast<std::int64_t>(tuples));
      continue;
    }
    const std::string section = UpperCase(keyword);
    static const char * const kinds[] = { "scalars",    "color_scalars", "lookup_table", "texture_coordinates",
                                          "vectors",    "normals",       "tensors",      "tensors6",
                                          "global_ids", "pedigree_ids",  "edge_flags" };
    if (std::find(std::begin(kinds), std::end(kinds), keyword) == std::end(kinds))
    {
      throw MeshFileDamage(m_Text.Where() + ": " + QuotedWord(word) + " is no kind of point or cell data");
    }
    m_Text.Word(); // the array's name
    std::uint64_t components = 0;
    LegacyValueType type;
    if (keyword == "scalars")
    {
      // SCALARS <name> <type> [<components>] LOOKUP_TABLE <table>
      type = Type();
      // The number of components is optional: "SCALARS t float LOOKUP_TABLE default" has 1, and
      // "SCALARS t float 3 LOOKUP_TABLE default" has 3. The word after the type is therefore first
      // tried as LOOKUP_TABLE and only then as a number.
      components = 1;
      std::string key = m_Text.Word();
      if (LowerCase(key) != "lookup_table")
      {
        std::int64_t given = 0;
        if (!ParseDecimalInteger(key, given) || given < 1)
        {
          throw MeshFileDamage(m_Text.Where() + ": " + QuotedWord(key) + " is not a number of scalar components");
        }
        components = static_cast<std::uint64_t>(given);
        key = m_Text.Word();
      }
      if (LowerCase(key) != "lookup_table")
      {
        throw MeshFileDamage(m_Text.Where() + ": " + QuotedWord(key) + " where SCALARS name their LOOKUP_TABLE");
      }
      m_Text.Word(); // the table's name
      EndOfHeaderLine(type, TimesOrMost(tuples, components));
    }
    else if (keyword == "color_scalars")
    {
      components = Count("of colour components");
      if (components == 0)
      {
        throw MeshFileDamage(m_Text.Where() + ": COLOR_SCALARS of 0 components");
      }
      // The header of COLOR_SCALARS names no type: the values are bytes in a binary file and
      // floats in an ASCII one. LOOKUP_TABLE below follows the same rule.
      LegacyValueTypeOf(m_Binary ? "unsigned_char" : "float", type);
      EndOfHeaderLine(type, tuples);
    }
    else if (keyword == "lookup_table")
    {
      // The table's size takes the place of the tuples: four values (RGBA) each.
      const std::uint64_t size = Count("of table entries");
      LegacyValueTypeOf(m_Binary ? "unsigned_char" : "float", type);
      EndOfHeaderLine(type, size);
      SkipLegacyValues(m_Text, m_Binary, type, TimesOrMost(4, size), "its " + section);
      // The common steps after the branches count values by tuples, which a table does not follow:
      // 256 entries make 1024 values whatever the number of points.
      continue;
    }
    else if (keyword == "texture_coordinates")
    {
      components = Count("of texture dimensions");
      if (components < 1 || components > 3)
      {
        throw MeshFileDamage(m_Text.Where() + ": texture coordinates of " + std::to_string(components) +
                             " dimensions, not 1 to 3");
      }
      type = Type();
      EndOfHeaderLine(type, tuples);
    }
    else
    {
      // These kinds have a fixed number of components, so 100 points with TENSORS need 900 values.
      // The final 1 stands for GLOBAL_IDS, PEDIGREE_IDS and EDGE_FLAGS.
      components = keyword == "vectors" || keyword == "normals" ? 3
                   : keyword == "tensors"                       ? 9
                   : keyword == "tensors6"                      ? 6
                                                                : 1;
      type = Type();
      EndOfHeaderLine(type, tuples);
    }
    SkipLegacyValues(m_Text, m_Binary, type, TimesOrMost(tuples, components), "its " + section);
    Metadata(components);
  }
  // Empty tells the caller that the file has ended and no further POINT_DATA or CELL_DATA follows.
  return std::string();
}

/** FIELD <name> <arrays>, then each array: <name> <components> <tuples> <type> and its values
 *  (or NULL_ARRAY). Arrays of point or cell data have their `tuples` (when not negative). */
void LegacyVtkArrays::Field(std::int64_t tuples)
{
  m_Text.Word(); // the field's name
  const std::uint64_t arrays = Count("of arrays");
  for (std::uint64_t k = 0; k < arrays; ++k)
  {
    const std::string name = m_Text.Word();
    // An empty name means the end of the file, so a huge announced number of arrays stops here
    // rather than looping on.
    if (name.empty())
    {
      throw MeshFileDamage(m_Text.Where() + ": the file ends inside a FIELD, after " + std::to_string(k) + " of its " +
                           std::to_string(arrays) + " arrays");
    }
    if (LowerCase(name) == "null_array")
    {
      // A NULL_ARRAY counts as one of the announced arrays but has no header, values or METADATA
      // to read.
      continue;
    }
    const std::uint64_t components = Count("of components");
    const std::uint64_t given = Count("of tuples");
    // With `tuples` 8 an array of 7 is refused; with -1, for a FIELD outside point and cell data,
    // 7 is accepted. Arrays of 0 components are refused in both cases.
    if (components == 0 || (tuples >= 0 && given != static_cast<std::uint64_t>(tuples)))
    {
      throw MeshFileDamage(m_Text.Where() + ": the FIELD array " + QuotedWord(name) + " of " + std::to_string(components) +
                           " components and " + std::to_string(given) + " tuples" +
                           (components == 0 ? "" : ", where the file has " + std::to_string(tuples)));
    }
    const LegacyValueType type = Type();
    EndOfHeaderLine(type, TimesOrMost(components, given));
    SkipLegacyValues(m_Text, m_Binary, type, TimesOrMost(components, given), "its FIELD array " + QuotedWord(name));
    Metadata(components);
  }
}

/** An array's optional METADATA: lines up to a blank one, of COMPONENT_NAMES (a line per
 *  component) and INFORMATION <n> (n pairs of a NAME line and a DATA line). */
void LegacyVtkArrays::Metadata(std::uint64_t components)
{
  // VTK's reader looks past the rest of the values' line and any blank lines: metadata begin
  // with a line that starts with METADATA.
  const std::uint64_t position = m_File.Position();
  const std::uint64_t lineNumber = m_Text.Line();
  std::string first;
  while (IsBlankText(first) && !m_File.AtEnd())
  {
    first = m_Text.RestOfLine(65535, true);
  }
  // Only the first 8 characters are compared, the length of "metadata", so further text on that
  // line does no harm.
  if (LowerCase(first).compare(0, 8, "metadata") != 0)
  {
    // The lines looked at belong to whatever comes next. Position and line number go back
    // together, or later messages would name the wrong line.
    m_Text.Restore(position, lineNumber);
    return;
  }
  while (true)
  {
    // Between entries the end of the file closes the METADATA just as a blank line does; within an
    // entry MetadataLine throws instead.
    const std::string line = m_File.AtEnd() ? std::string() : MetadataLine();
    if (line.empty())
    {
      return;
    }
    const std::vector<std::string> words = WordsOfLine(line);
    const std::string keyword = LowerCase(words[0]);
    if (keyword == "component_names")
    {
      for (std::uint64_t k = 0; k < components; ++k)
      {
        // The names are free text, so the lines are only counted: an array of 3 components takes
        // three.
        MetadataLine();
      }
      continue;
    }
    std::int64_t entries = 0;
    // The number of words is tested before words[1] is used, so this order must stay.
    if (keyword != "information" || words.size() != 2 || !ParseDecimalInteger(words[1], entries) || entries < 0)
    {
      // The faulty line has been read to its end and the scanner stands on the next one, hence the
      // 1 taken off.
      throw MeshFileDamage("line " + std::to_string(m_Text.Line() - 1) + ": " + QuotedWord(line) +
                           " in METADATA, where COMPONENT_NAMES or INFORMATION <count> stand");
    }
    for (std::int64_t k = 0; k < entries; ++k)
    {
      InformationEntry();
    }
  }
}

/** "NAME <key> LOCATION <class>", then "DATA" and the key's value: two numbers (after their
 *  count, 2) for ranges, an integer, or a text. */
void LegacyVtkArrays::InformationEntry()
{
  const std::string nameLine = MetadataLine();
  const std::vector<std::string> name = WordsOfLine(nameLine);
  // Unlike section keywords, NAME and LOCATION must be in capitals, as in "NAME L2_NORM_RANGE
  // LOCATION vtkDataArray".
  if (name.size() != 4 || name[0] != "NAME" || name[2] != "LOCATION")
  {
    throw MeshFileDamage("line " + std::to_string(m_Text.Line() - 1) + ": " + QuotedWord(nameLine) +
                         " in METADATA, where \"NAME <key> LOCATION <class>\" stands");
  }
  // The key and its class together decide which form the DATA line must have.
  const InformationValue value = InformationKeyValue(name[1], name[3]);
  if (value == InformationValue::Unknown)
  {
    throw MeshFileDamage("line " + std::to_string(m_Text.Line() - 1) + ": METADATA names the information key " +
                         QuotedWord(name[1]) + " of " + QuotedWord(name[3]) + ", which VTK's reader does not know");
  }
  const std::vector<std::string> data = WordsOfLine(MetadataLine());
  std::int64_t integer = 0;
  double first = 0;
  double second = 0;
  // "DATA 2 0 1.5" suits a pair and "DATA 3" an integer; the remaining kind takes any single word
  // after DATA. The parsed numbers are dropped, as only their form is checked.
  const bool good = !data.empty() && data[0] == "DATA" &&
                    (value == InformationValue::DoublePair
                       ? data.size() == 4 && data[1] == "2" && ParseDecimalReal(data[2], first) &&
                           ParseDecimalReal(data[3], second)
                     : value == InformationValue::Integer ? data.size() == 2 && ParseDecimalInteger(data[1], integer)
                                                          : data.size() == 2);
  if (!good)
  {
    throw MeshFileDamage("line " + std::to_string(m_Text.Line() - 1) + ": the METADATA value of " + name[1] +
                         " is not a DATA line of " +
                         (value == InformationValue::DoublePair ? "2 and two numbers"
                          : value == InformationValue::Integer  ? "an integer"
                                                                : "one text"));
  }
}

// Fetches a line that the METADATA have promised, so the end of the file is damage here. A caller
// that may meet the end tests for it first.
std::string LegacyVtkArrays::MetadataLine()
{
  if (m_File.AtEnd())
  {
    throw MeshFileDamage(m_Text.Where() + ": the file ends inside METADATA");
  }
  return m_Text.RestOfLine(65535);
}

} // namespace tarvic::meshfile
