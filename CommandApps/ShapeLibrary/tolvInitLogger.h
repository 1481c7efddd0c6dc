#ifndef tolvInitLogger_h
#define tolvInitLogger_h

#include <string>
#include <vector>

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

/** Ends a run that set up the tool log: returns `status` when every record reached the log file,
 *  and otherwise (the disk is full, say) writes one line naming the log file to standard error and
 *  returns 1, so that a run whose log is lost is no success. Programs end with
 *  `return tolv::FinishLog(status);`. Returns `status` when no log was set up. */
int FinishLog(int status);

/** A warning or error record of the run's log. */
struct LoggedProblem
{
  bool error = false; ///< an error record (else a warning)
  std::string message;
};

/** The warning and error records written since the tool log was set up, oldest first: a run whose
 *  steps log their own failure, then the step's, can end on the cause. Empty without a log. */
std::vector<LoggedProblem> LoggedProblems();

/** The file name pattern for a log name: the name taken literally, then the time stamp and
 *  counter placeholders. A '%' in the name cannot become a placeholder. One pair of double quotes
 *  around the whole name is dropped: the programs' default log names are written with quotes
 *  ("MeshScaler.log" with its quote characters), which belong in no file name. */
std::string LogFileNamePattern(const std::string & logName);

} // namespace tolv

#endif
