/*
 * Sets up the run's logging and decides at its end whether the log file is whole. InitLogger
 * checks the folder first, then registers a console sink, a file sink and an in-memory sink with
 * the process-wide Boost.Log core. The file sink's open handler sets the stream pointer and
 * opening count that FinishLog reads, while the in-memory sink fills the list that LoggedProblems
 * copies out. Before InitLogger has succeeded, LoggedProblems returns an empty list and FinishLog
 * passes its status through.
 */
#include "tolvInitLogger.h"
#include "tolvOneLine.h"

#include <boost/log/attributes/named_scope.hpp>
#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_file_backend.hpp>
#include <boost/log/support/date_time.hpp>
#include <boost/log/trivial.hpp>
#include <boost/log/utility/setup/common_attributes.hpp>
#include <boost/log/utility/setup/console.hpp>
#include <boost/log/utility/setup/file.hpp>
#include <boost/smart_ptr/make_shared_object.hpp>
#include <boost/smart_ptr/shared_ptr.hpp>

#include <filesystem>
#include <iostream>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace tolv
{

std::string LogFileNamePattern(const std::string & logName)
{
  // The size test keeps a lone quote character, which would otherwise match as both front and
  // back, from counting as a pair.
  const bool quoted = logName.size() >= 2 && logName.front() == '"' && logName.back() == '"';
  const std::string name = quoted ? logName.substr(1, logName.size() - 2) : logName;
  std::string literal;
  literal.reserve(name.size());
  for (const char c : name)
  {
    // The logging library expands the result as a pattern, so "run50%" has to go in as "run50%%"
    // to come out as "run50%" on disk.
    if (c == '%')
    {
      literal += "%%";
    }
    else
    {
      literal += c;
    }
  }
  return literal + "_%Y-%m-%d_%H-%M-%S.%N.log";
}

namespace
{

using FileSink = boost::log::sinks::synchronous_sink<boost::log::sinks::text_file_backend>;

/** Keeps the message of every warning and error record (the sink is synchronous: one record at a
 *  time reaches it). */
class ProblemRecorder : public boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding>
{
public:
  void consume(const boost::log::record_view & record)
  {
    LoggedProblem problem;
    const auto severity = boost::log::extract<boost::log::trivial::severity_level>("Severity", record);
    // Fatal ranks above error in the trivial levels and so counts as an error too; a record
    // without a severity would stay a warning.
    problem.error = severity && *severity >= boost::log::trivial::error;
    if (const auto message = boost::log::extract<std::string>("Message", record))
    {
      problem.message = *message;
    }
    problems.push_back(std::move(problem));
  }

  std::vector<LoggedProblem> problems;
};

boost::shared_ptr<boost::log::sinks::synchronous_sink<ProblemRecorder>> g_ProblemSink;

/** The log file of the run and the stream it is written through, once it is open. The file is
 *  opened once per run: the logging library opens it again (with the next counter) only after a
 *  write to it failed, which clears the stream's failure. */
boost::shared_ptr<FileSink> g_FileSink;
// Belongs to the file backend, and stays null until a first record opens the file.
std::ostream * g_FileStream = nullptr;
int g_FileOpenings = 0;

/** Makes the folder that the log file goes into, as the logging library would on its first record,
 *  where a failure could only surface as an exception out of some later record. */
bool PrepareLogFolder(const std::string & logName, std::string & reason)
{
  namespace fs = std::filesystem;
  fs::path folder = fs::path(logName).parent_path();
  // A bare name such as Tool.log has no parent path; the folder to test is then the current one.
  if (folder.empty())
  {
    folder = ".";
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  // An existing folder is no error for create_directories. When it does fail, the short circuit
  // keeps its error code for the message below.
  if (ec || !fs::is_directory(folder, ec))
  {
    reason = "the folder " + Quoted(folder.string()) + " of the log " + Quoted(logName) + " cannot be made" +
             (ec ? ": " + ec.message() : std::string());
    return false;
  }
#ifndef _WIN32
  // A read-only folder that already exists passes the check above; making a file in it takes both
  // write and search permission.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
  {
    reason = "the folder " + Quoted(folder.string()) + " of the log " + Quoted(logName) + " is not writable";
    return false;
  }
#endif
  return true;
}

} // namespace

bool InitLogger(const std::string & logName)
{
  std::string reason;
  // Runs before any sink is registered, so a failure leaves the logging core untouched and has to
  // be told on std::cerr.
  if (!PrepareLogFolder(logName, reason))
  {
    std::cerr << "error: " << reason << std::endl;
    return false;
  }

  namespace logging = boost::log;
  namespace expr = boost::log::expressions;
  namespace keywords = boost::log::keywords;

  logging::add_common_attributes();
  // The format below prints Scope, which is not among the common attributes.
  logging::core::get()->add_global_attribute("Scope", logging::attributes::named_scope());
  logging::core::get()->set_filter(logging::trivial::severity >= logging::trivial::trace);

  const auto format = expr::stream << "["
                                   << expr::format_date_time<boost::posix_time::ptime>("TimeStamp", "%Y-%m-%d %H:%M:%S.%f")
                                   << "] (" << expr::attr<logging::attributes::current_thread_id::value_type>("ThreadID")
                                   << ") [" << logging::trivial::severity << "] ["
                                   << expr::format_named_scope("Scope", keywords::format = "%n(%f:%l)", keywords::depth = 2,
                                                               keywords::iteration = expr::reverse,
                                                               keywords::delimiter = "<-",
                                                               keywords::incomplete_marker = "...")
                                   << "] " << expr::smessage;

  logging::add_console_log(std::clog, keywords::format = format);
  g_FileSink = logging::add_file_log(keywords::file_name = LogFileNamePattern(logName),
                                     keywords::open_mode = std::ios_base::out | std::ios_base::app,
                                     keywords::auto_flush = true, keywords::format = format);
  // The library opens the file on its first record, not in add_file_log, so the handler is in
  // place in time to count that opening.
  g_FileSink->locked_backend()->set_open_handler([](std::ostream & stream) {
    g_FileStream = &stream;
    ++g_FileOpenings;
  });
  g_ProblemSink = boost::make_shared<logging::sinks::synchronous_sink<ProblemRecorder>>();
  g_ProblemSink->set_filter(logging::trivial::severity >= logging::trivial::warning);
  logging::core::get()->add_sink(g_ProblemSink);
  return true;
}

std::vector<LoggedProblem> LoggedProblems()
{
  if (!g_ProblemSink)
  {
    return {};
  }
  // The copy is made while the temporary backend pointer holds the sink's lock, so no record is
  // added halfway through.
  return g_ProblemSink->locked_backend()->problems;
}

int FinishLog(int status)
{
  if (!g_FileSink)
  {
    return status;
  }
  g_FileSink->flush();
  // One opening is normal, and none when nothing was logged. A lost write shows as a failed stream
  // or, once a later record has reopened the file and cleared that failure, as a second opening,
  // so both are tested.
  if (g_FileOpenings > 1 || (g_FileStream && g_FileStream->fail()))
  {
    const std::string file = g_FileSink->locked_backend()->get_current_file_name().string();
    std::cerr << "error: the log " << Quoted(file)
              << " could not be written whole (is the disk full?); the run is not taken as done" << std::endl;
    return 1;
  }
  return status;
}

} // namespace tolv
