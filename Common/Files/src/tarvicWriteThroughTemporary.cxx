#include "tarvicWriteThroughTemporary.h"

#include <atomic>
#include <system_error>

#include <unistd.h>

namespace tarvic
{

std::filesystem::path TemporaryNameBeside(const std::filesystem::path & target)
{
  static std::atomic<unsigned long> count{ 0 };
  return target.parent_path() /
         (".part-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + "-" + target.filename().string());
}

bool WriteThroughTemporary(const std::filesystem::path & target,
                           const std::function<bool(const std::string & temporary, std::string & reason)> & write,
                           std::string & reason)
{
  const std::filesystem::path temporary = TemporaryNameBeside(target);
  std::error_code ec;
  if (write(temporary.string(), reason))
  {
    std::filesystem::rename(temporary, target, ec);
    if (!ec)
    {
      return true;
    }
    reason = ec.message();
  }
  std::filesystem::remove(temporary, ec);
  return false;
}

} // namespace tarvic
