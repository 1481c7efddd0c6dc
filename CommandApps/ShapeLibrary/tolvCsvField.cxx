/*
 * Quotes a text for a comma-separated record only where needed: a"b becomes "a""b", while ab stays
 * bare.
 */
#include "tolvCsvField.h"

namespace tolv
{

std::string CsvField(const std::string & text)
{
  if (text.find_first_of(",\"\r\n") == std::string::npos)
  {
    return text;
  }
  std::string field = "\"";
  for (const char c : text)
  {
    field += c;
    if (c == '"')
    {
      field += '"';
    }
  }
  return field + "\"";
}

} // namespace tolv
