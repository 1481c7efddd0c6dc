/*
 * Replaces a file by writing a temporary one in the same folder and renaming it over the target.
 * The caller's function does the writing; if it fails, the folder is probed with a real file to
 * find a clearer reason. Either failure ends in removing the temporary file.
 */
#include "tarvicWriteThroughTemporary.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace tarvic
{
namespace
{

void ReplaceAll(std::string & text, const std::string & from, const std::string & to)
{
  // An empty `from` matches everywhere, so the loop below would never end.
  if (from.empty())
  {
    return;
  }
  // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
  // again.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
  {
    text.replace(at, from.size(), to);
  }
}

} // namespace

std::filesystem::path TemporaryNameBeside(const std::filesystem::path & target)
{
  // The process id separates processes and the atomic counter separates calls, also across
  // threads.
  static std::atomic<unsigned long> count{ 0 };
  return target.parent_path() /
         (".part-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + "-" + target.filename().string());
}

std::string FolderWriteProblem(const std::filesystem::path & folder)
{
  const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
  const std::filesystem::path probe = TemporaryNameBeside(where / "probe");
  const int descriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (descriptor >= 0)
  {
    ::close(descriptor);
    ::unlink(probe.c_str());
    return std::string();
  }
  // Saved at once, because later calls may overwrite errno.
  const int error = errno;
  std::error_code ec;
  switch (error)
  {
    case ENOENT:
      return "does not exist";
    case ENOTDIR:
      // If `where` is itself a file it exists, so "is no folder"; if a file stands higher up the
      // path, `where` cannot exist.
      return std::filesystem::exists(where, ec) ? "is no folder" : "does not exist (a part of its path is a file)";
    case EACCES:
    case EPERM:
      return "is not writable (permission denied)";
    case EROFS:
      return "is on a read-only file system";
    default:
      return std::string("takes no new file (") + std::strerror(error) + ")";
  }
}

bool WriteThroughTemporary(const std::filesystem::path & target,
                           const std::function<bool(const std::string & temporary, std::string & reason)> & write,
                           std::string & reason)
{
  const std::filesystem::path temporary = TemporaryNameBeside(target);
  std::error_code ec;
  if (write(temporary.string(), reason))
  {
    // Being in the same folder, both names normally share a file system, which rename needs to
    // replace the target in one step.
    std::filesystem::rename(temporary, target, ec);
    if (!ec)
    {
      return true;
    }
    reason = ec.message();
  }
  else
  {
    // Writers say why in words of their own, often naming the file they were given and a stale
    // system error: a folder that takes no file is the cause a reader can act on.
    const std::string folderProblem = FolderWriteProblem(target.parent_path());
    if (!folderProblem.empty())
    {
      reason = "its folder " + folderProblem;
    }
    else
    {
      ReplaceAll(reason, temporary.string(), target.string());
      // Catches messages that give the file name without its folder.
      ReplaceAll(reason, temporary.filename().string(), target.filename().string());
    }
  }
  // The error code overload keeps a temporary file that was never made, or can't be removed, from
  // throwing; `reason` is already set.
  std::filesystem::remove(temporary, ec);
  return false;
}

} // namespace tarvic
