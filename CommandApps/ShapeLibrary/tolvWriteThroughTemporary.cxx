#include "tolvWriteThroughTemporary.h"

#include <unistd.h>

namespace tolv
{

std::filesystem::path TemporaryNameBeside(const std::filesystem::path & target)
{
  return target.parent_path() / (".part-" + std::to_string(::getpid()) + "-" + target.filename().string());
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

bool IsSameFile(const std::filesystem::path & a, const std::filesystem::path & b)
{
  std::error_code ec;
  const auto canonicalA = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  const auto canonicalB = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  if (canonicalA == canonicalB)
  {
    return true;
  }
  return std::filesystem::exists(a, ec) && std::filesystem::equivalent(a, b, ec);
}

} // namespace tolv
