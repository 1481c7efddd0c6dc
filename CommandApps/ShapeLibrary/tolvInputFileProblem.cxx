/*
 * Queries the path's status once, following symbolic links, and turns it into a short reason,
 * testing for a folder before absence.
 */
#include "tolvInputFileProblem.h"

#include <filesystem>
#include <system_error>

namespace tolv
{

std::string InputFileProblem(const std::string & path)
{
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::is_directory(status))
  {
    return "it is a folder";
  }
  if (!fs::exists(status))
  {
    return "no such file";
  }
  return std::string();
}

} // namespace tolv
