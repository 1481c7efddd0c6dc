/*
 * Settles questions about paths: whether two of them lead to one file, and why an output's folder
 * cannot take new files.
 */
#include "tolvWriteThroughTemporary.h"
#include "tolvOneLine.h"

namespace tolv
{

bool IsSameFile(const std::filesystem::path & a, const std::filesystem::path & b)
{
  std::error_code ec;
  const auto canonicalA = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  const auto canonicalB = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  if (canonicalA == canonicalB)
  {
    return true;
  }
  // Paths that still differ as text may be one file, such as two hard links, which the file system
  // must tell.
  return std::filesystem::exists(a, ec) && std::filesystem::equivalent(a, b, ec);
}

std::string OutputFolderProblem(const std::string & output)
{
  const std::filesystem::path path(output);
  // A bare name such as "model.stl" has no parent path, so the current folder is tested.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const std::string problem = FolderWriteProblem(folder);
  if (problem.empty())
  {
    return problem;
  }
  return "the folder " + Quoted(folder.string()) + " of the output " + Quoted(output) + " " + problem;
}

} // namespace tolv
