#ifndef orvaMemoryUtilities_h
#define orvaMemoryUtilities_h

#include <cstddef>

namespace orva
{

/** Memory figures of the running process and the machine. */
class MemoryUtilities
{
public:
  /** Bytes of physical memory the process uses now (its resident set); 0 when unknown. */
  static std::size_t GetProcessMemoryUsage();
  /** Bytes of physical memory of the machine; 0 when unknown. */
  static std::size_t GetTotalSizeOfPhysicalRam();
};

} // namespace orva

#endif
