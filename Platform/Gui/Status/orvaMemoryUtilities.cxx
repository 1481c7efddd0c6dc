/*
 * Reads memory sizes from Linux's /proc and from sysconf, turning page counts into bytes and
 * giving 0 when a figure cannot be had.
 */
#include "orvaMemoryUtilities.h"

#include <fstream>

#include <unistd.h>

namespace orva
{

std::size_t MemoryUtilities::GetProcessMemoryUsage()
{
  // /proc/self/statm: total program size and resident set size, in pages.
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0;
  std::size_t resident = 0;
  if (!(statm >> size >> resident))
  {
    return 0;
  }
  const long page = sysconf(_SC_PAGESIZE);
  // sysconf reports failure as -1, which must be caught before the cast makes it a huge number.
  // With 4096-byte pages, 1000 resident pages give 4096000 bytes.
  return page > 0 ? resident * static_cast<std::size_t>(page) : 0;
}

std::size_t MemoryUtilities::GetTotalSizeOfPhysicalRam()
{
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  return pages > 0 && page > 0 ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(page) : 0;
}

} // namespace orva
