/*
 * Turns the text of a model list into the parallel vectors of a ModelList, stopping at the first
 * bad line. Each line is printed, split into fields, and checked for its scale, a decimal comma
 * and a repeated ID. An entry is appended only after all checks, so the vectors keep equal length;
 * after a failure the list holds the entries before the bad line.
 */
#include "MeshScalerModelList.h"

#include "tolvListFile.h"
#include "tolvOneLine.h"

#include <charconv>
#include <cmath>
#include <map>
#include <ostream>

namespace meshscaler
{
namespace
{

using tolv::Quoted;

bool IsDigits(const std::string & text)
{
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

/** "1,5" split at its comma: a whole number followed by a field of digits alone. */
bool LooksLikeDecimalComma(const std::vector<std::string> & fields)
{
  if (fields.size() < 3)
  {
    return false;
  }
  std::string scale = fields[1];
  // If the field holds only blanks and signs, the search gives npos, the whole text is erased and
  // IsDigits refuses it. "+1" followed by "5" counts as a decimal comma; "1.5" followed by "2"
  // does not.
  scale.erase(0, scale.find_first_not_of(" \t+-"));
  return IsDigits(scale) && IsDigits(fields[2]);
}

} // namespace

std::string ModelID(const std::string & path)
{
  const std::size_t slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name without a dot is kept whole, and one that starts with a dot gives an empty ID.
  return name.substr(0, name.find('.'));
}

bool ParseScale(const std::string & field, double & scale)
{
  const std::size_t first = field.find_first_not_of(" \t");
  if (first == std::string::npos)
  {
    return false;
  }
  const std::size_t last = field.find_last_not_of(" \t");
  const char * begin = field.data() + first;
  const char * end = field.data() + last + 1;
  // std::from_chars does not accept a leading plus sign, so it is skipped here.
  if (*begin == '+')
  {
    ++begin;
  }
  double value = 0.0;
  const auto [stop, ec] = std::from_chars(begin, end, value);
  // Comparing `stop` with `end` refuses trailing text such as "1.5mm". std::from_chars reads "inf"
  // and "nan" as numbers, and NaN would pass the test against zero, so finiteness is checked too.
  // `scale` is left unchanged on failure.
  if (ec != std::errc() || stop != end || !std::isfinite(value) || value <= 0.0)
  {
    return false;
  }
  scale = value;
  return true;
}

bool ReadModelList(const std::string & listPath, ModelList & list, std::ostream & out, std::string & error)
{
  std::vector<std::string> lines;
  std::string problem;
  if (!tolv::ReadListFileLines(listPath, lines, problem))
  {
    error = "cannot read the model list " + Quoted(listPath) + (problem.empty() ? "" : ": " + problem);
    return false;
  }
  list = ModelList();
  std::map<std::string, std::size_t> lineOfID;
  for (std::size_t n = 0; n < lines.size(); ++n)
  {
    const std::string & line = lines[n];
    out << line << "\n";
    if (tolv::IsBlankListLine(line))
    {
      continue;
    }
    const auto fields = tolv::SplitListFields(line);
    const std::string where = "line " + std::to_string(n + 1) + " of the model list " + Quoted(listPath) + ": ";
    if (fields.size() < 2)
    {
      error = where + Quoted(line) + " has no scale: a model line is \"path,scale\"";
      return false;
    }
    double scale = 0.0;
    if (!ParseScale(fields[1], scale))
    {
      error = where + "the scale " + Quoted(fields[1]) + " is not a number above 0";
      return false;
    }
    // ParseScale cannot catch this: in "a.stl,1,5" the field "1" is a valid scale and would be
    // used in place of 1.5.
    if (LooksLikeDecimalComma(fields))
    {
      error = where + "the scale reads as " + Quoted(fields[1] + "," + fields[2]) +
              ", a number with a decimal comma, which the list cannot hold (the comma ends the field); "
              "write it with a decimal point";
      return false;
    }
    const std::string id = ModelID(fields[0]);
    // emplace keeps an existing entry, so for a repeated ID `earlier` gives the line that used it
    // first.
    const auto [earlier, added] = lineOfID.emplace(id, n + 1);
    if (!added)
    {
      error = where + "the model " + Quoted(fields[0]) + " has the ID " + Quoted(id) + " of the model on line " +
              std::to_string(earlier->second) + "; both would write the same Aligned files";
      return false;
    }
    list.paths.push_back(fields[0]);
    list.ids.push_back(id);
    list.scales.push_back(scale);
    list.lines.push_back(n + 1);
  }
  out.flush();
  return true;
}

} // namespace meshscaler
