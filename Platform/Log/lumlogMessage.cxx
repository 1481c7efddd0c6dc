/*
 * Gives each level its fixed name; a value outside the enum gives "UNKNOWN".
 */
#include "lumlogMessage.h"

namespace lumlog
{

const char * LevelName(Level level)
{
  switch (level)
  {
    case Info:
      return "INFO";
    case Warning:
      return "WARNING";
    case Error:
      return "ERROR";
  }
  return "UNKNOWN";
}

} // namespace lumlog
