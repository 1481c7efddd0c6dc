#ifndef lumlogMessage_h
#define lumlogMessage_h

#include <QDateTime>
#include <QString>

namespace lumlog
{

/** The level of a log line: 0 info, 1 warning, 2 error. */
enum Level
{
  Info = 0,
  Warning = 1,
  Error = 2
};

/** "INFO", "WARNING" or "ERROR". */
const char * LevelName(Level level);

/** One message of the logging stream, as the sinks receive it. */
struct Message
{
  Level level = Info;
  QString text;
  QString category; // empty unless the caller names one ("Sylvar")
  QString file;     // the source file's name, without its folders
  int line = 0;
  QString function; // qualified name of the calling function ("DaroBreastUS::RGBToGray")
  QDateTime time;
};

} // namespace lumlog

#endif
