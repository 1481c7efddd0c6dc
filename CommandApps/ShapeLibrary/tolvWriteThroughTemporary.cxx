#include "tolvWriteThroughTemporary.h"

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
  return std::filesystem::exists(a, ec) && std::filesystem::equivalent(a, b, ec);
}

} // namespace tolv
