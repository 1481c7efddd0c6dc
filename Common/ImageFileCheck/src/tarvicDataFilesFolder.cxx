#include "tarvicDataFilesFolder.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace tarvic
{
namespace imagecheck
{
namespace
{

namespace fs = std::filesystem;

/** The path as the system resolves it: absolute, ".." and links followed as far as they exist. */
fs::path Resolved(const fs::path & path)
{
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? fs::absolute(path).lexically_normal() : resolved;
}

/** Whether `file` lies inside `folder` (in it or in a folder below it). */
bool Inside(const fs::path & file, const fs::path & folder)
{
  const fs::path relative = file.lexically_relative(folder);
  return !relative.empty() && relative.is_relative() && *relative.begin() != "..";
}

} // namespace

std::string DataFilesOutsideFolderProblem(const VoxelDataLayout & layout)
{
  if (!layout.known || layout.headerFile.empty())
  {
    return std::string();
  }
  const fs::path folder = Resolved(
    fs::path(layout.headerFile).parent_path().empty() ? fs::path(".") : fs::path(layout.headerFile).parent_path());
  std::vector<std::string> files = layout.pieceFiles;
  files.push_back(layout.dataFile);
  for (const std::string & file : files)
  {
    if (!file.empty() && !Inside(Resolved(file), folder))
    {
      return "it came from the archive, and its data file \"" + file + "\" lies outside the folder \"" + folder.string() +
             "\" it was downloaded into: a file from the archive may name only files beside it";
    }
  }
  return std::string();
}

} // namespace imagecheck
} // namespace tarvic
