/*
 * Records which output paths are free before a run writes to them, and deletes the files found
 * there if the run fails. A path must be watched before it is written, because one that already
 * exists is not recorded.
 */
#include "tolvCreatedOutputs.h"

#include "tolvOneLine.h"

#include <boost/log/trivial.hpp>

#include <filesystem>

namespace tolv
{

void CreatedOutputs::Watch(const std::string & path)
{
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
  {
    m_New.push_back(path);
  }
}

void CreatedOutputs::Watch(const std::vector<std::string> & paths)
{
  for (const auto & path : paths)
  {
    Watch(path);
  }
}

std::vector<std::string> CreatedOutputs::RemoveCreated()
{
  std::vector<std::string> removed;
  for (const auto & path : m_New)
  {
    std::error_code error;
    // Directories and symbolic links are left in place. A failed removal does not throw; its path
    // is just missing from the result.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)) &&
        std::filesystem::remove(path, error))
    {
      removed.push_back(path);
    }
  }
  m_New.clear();
  return removed;
}

void RemoveOutputsOfFailedRun(CreatedOutputs & outputs)
{
  const std::vector<std::string> removed = outputs.RemoveCreated();
  if (removed.empty())
  {
    return;
  }
  std::string names;
  for (const auto & path : removed)
  {
    names += (names.empty() ? "" : ", ") + Quoted(path);
  }
  BOOST_LOG_TRIVIAL(info) << "the files this run had written are removed: " << names;
}

} // namespace tolv
