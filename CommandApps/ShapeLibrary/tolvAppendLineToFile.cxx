#include "tolvAppendLineToFile.h"
#include "tolvOneLine.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tolv
{
namespace
{

/** Whether a file of `size` bytes ends with something other than a line feed. */
bool EndsWithoutLineFeed(const std::string & fileName, std::uintmax_t size)
{
  if (size == 0)
  {
    return false;
  }
  std::ifstream in(fileName, std::ios::binary);
  in.seekg(-1, std::ios::end);
  const int last = in.get();
  return in && last != '\n';
}

} // namespace

bool AppendLineToFile(const std::string & fileName, const std::string & line, std::string & message)
{
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(fileName, ec))
  {
    message = "cannot open output file " + Quoted(fileName) + ": it is a folder";
    return false;
  }
  const bool existed = fs::exists(fileName, ec);
  const auto sizeBefore = existed ? fs::file_size(fileName, ec) : 0;

  errno = 0;
  std::ofstream out(fileName, std::ios::out | std::ios::app | std::ios::binary);
  if (!out.is_open())
  {
    message = "cannot open output file " + Quoted(fileName) + (errno ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  out << (EndsWithoutLineFeed(fileName, sizeBefore) ? "\n" : "") << line;
  out.close();
  if (out.fail())
  {
    // A line cut short would spoil the table: the file goes back to what it was.
    if (existed)
    {
      fs::resize_file(fileName, sizeBefore, ec);
    }
    else
    {
      fs::remove(fileName, ec);
    }
    message = "cannot write to output file " + Quoted(fileName);
    return false;
  }
  return true;
}

} // namespace tolv
