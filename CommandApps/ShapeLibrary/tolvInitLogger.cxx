#include "tolvInitLogger.h"
#include "tolvOneLine.h"

#include <boost/log/attributes/named_scope.hpp>
#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/support/date_time.hpp>
#include <boost/log/trivial.hpp>
#include <boost/log/utility/setup/common_attributes.hpp>
#include <boost/log/utility/setup/console.hpp>
#include <boost/log/utility/setup/file.hpp>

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
  std::string literal;
  literal.reserve(logName.size());
  for (const char c : logName)
  {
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

/** Makes the folder that the log file goes into, as the logging library would on its first record,
 *  where a failure could only surface as an exception out of some later record. */
bool PrepareLogFolder(const std::string & logName, std::string & reason)
{
  namespace fs = std::filesystem;
  fs::path folder = fs::path(logName).parent_path();
  if (folder.empty())
  {
    folder = ".";
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec))
  {
    reason = "the folder " + Quoted(folder.string()) + " of the log " + Quoted(logName) +
             " cannot be made" + (ec ? ": " + ec.message() : std::string());
    return false;
  }
#ifndef _WIN32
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
  if (!PrepareLogFolder(logName, reason))
  {
    std::cerr << "error: " << reason << std::endl;
    return false;
  }

  namespace logging = boost::log;
  namespace expr = boost::log::expressions;
  namespace keywords = boost::log::keywords;

  logging::add_common_attributes();
  logging::core::get()->add_global_attribute("Scope", logging::attributes::named_scope());
  logging::core::get()->set_filter(logging::trivial::severity >= logging::trivial::trace);

  const auto format = expr::stream
    << "[" << expr::format_date_time<boost::posix_time::ptime>("TimeStamp", "%Y-%m-%d %H:%M:%S.%f") << "] ("
    << expr::attr<logging::attributes::current_thread_id::value_type>("ThreadID") << ") ["
    << logging::trivial::severity << "] ["
    << expr::format_named_scope("Scope", keywords::format = "%n(%f:%l)", keywords::depth = 2,
                                keywords::iteration = expr::reverse, keywords::delimiter = "<-",
                                keywords::incomplete_marker = "...")
    << "] " << expr::smessage;

  logging::add_console_log(std::clog, keywords::format = format);
  logging::add_file_log(keywords::file_name = LogFileNamePattern(logName),
                        keywords::open_mode = std::ios_base::out | std::ios_base::app,
                        keywords::auto_flush = true, keywords::format = format);
  return true;
}

} // namespace tolv
