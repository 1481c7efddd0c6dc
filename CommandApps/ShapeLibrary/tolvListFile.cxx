#include "tolvListFile.h"
#include "tolvInputFileProblem.h"

#include <fstream>
#include <sstream>

namespace tolv
{

bool ReadListFileLines(const std::string & path, std::vector<std::string> & lines)
{
  std::ifstream in(path, std::ios::binary);
  if (!in || !InputFileProblem(path).empty())
  {
    return false;
  }
  std::ostringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  lines.clear();
  std::size_t start = 0;
  while (true)
  {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    lines.push_back(std::move(line));
    if (end == std::string::npos)
    {
      break;
    }
    start = end + 1;
  }
  return true;
}

std::vector<std::string> SplitListFields(const std::string & line)
{
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true)
  {
    const std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos)
    {
      return fields;
    }
    start = comma + 1;
  }
}

} // namespace tolv
