#include "tolvInitLogger.h"

#include <boost/log/attributes/named_scope.hpp>
#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/support/date_time.hpp>
#include <boost/log/trivial.hpp>
#include <boost/log/utility/setup/common_attributes.hpp>
#include <boost/log/utility/setup/console.hpp>
#include <boost/log/utility/setup/file.hpp>

#include <iostream>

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

void InitLogger(const std::string & logName)
{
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
}

} // namespace tolv
