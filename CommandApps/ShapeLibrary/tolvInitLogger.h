#ifndef tolvInitLogger_h
#define tolvInitLogger_h

#include <string>

namespace tolv
{

/** Sets up the tool log once per run: every record goes to standard error and to the file
 *  logName + "_%Y-%m-%d_%H-%M-%S.%N.log", opened for appending and flushed after each record.
 *  Records are written with Boost.Log's trivial severity logger (BOOST_LOG_TRIVIAL).
 *  The log's folder is made when missing; when it cannot be made or written (a part of the path
 *  is a file, or the folder is read-only), one line naming the log and its folder goes to
 *  standard error, no log is set up and false is returned: the run should then end with a
 *  failure status. */
bool InitLogger(const std::string & logName);

/** The file name pattern for a log name: the name taken literally, then the time stamp and
 *  counter placeholders. A '%' in the name cannot become a placeholder. */
std::string LogFileNamePattern(const std::string & logName);

} // namespace tolv

#endif
