/*
 * Passes messages to standard error and to the registered sinks, all through one process-wide
 * state behind one mutex. Dispatch holds that mutex for the whole delivery, so messages of
 * different threads do not mix, and a sink must not call the Logger functions that lock it.
 */
#include "lumlogLogger.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace lumlog
{

namespace
{

struct LoggerState
{
  std::mutex mutex;
  std::map<int, Logger::Sink> sinks;
  int nextId = 1;
  bool standardError = true;
};

// Never destroyed: messages may be logged while static objects of other libraries are torn down.
LoggerState & State()
{
  static auto * state = new LoggerState;
  return *state;
}

// Per thread, so a message logged by a sink is dropped while messages from other threads wait for
// the mutex and still get through.
thread_local bool t_Dispatching = false;

} // namespace

int Logger::AddSink(Sink sink)
{
  LoggerState & state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const int id = state.nextId++;
  state.sinks.emplace(id, std::move(sink));
  return id;
}

// Waits for a delivery in progress on another thread; once it returns, the sink is not called
// again. An unknown id changes nothing.
void Logger::RemoveSink(int id)
{
  LoggerState & state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.sinks.erase(id);
}

void Logger::SetStandardErrorEnabled(bool enabled)
{
  LoggerState & state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.standardError = enabled;
}

bool Logger::IsStandardErrorEnabled()
{
  LoggerState & state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.standardError;
}

void Logger::Dispatch(const Message & message)
{
  // Tested before locking: a sink that logs would otherwise lock the mutex its own thread already
  // holds.
  if (t_Dispatching)
  {
    return;
  }
  t_Dispatching = true;
  LoggerState & state = State();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.standardError)
    {
      const QByteArray line = FormatLine(message).toLocal8Bit();
      std::fprintf(stderr, "%s\n", line.constData());
      std::fflush(stderr);
    }
    for (const auto & entry : state.sinks)
    {
      entry.second(message);
    }
  }
  t_Dispatching = false;
}

QString Logger::FormatLine(const Message & message)
{
  QString text = message.text;
  // The pair goes first; otherwise "a\r\nb" would get two marks instead of one.
  text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
  text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  text.replace(QLatin1Char('\r'), QLatin1String("\\n"));

  QString line = message.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
  line += QLatin1Char(' ') + QLatin1String(LevelName(message.level));
  if (!message.category.isEmpty())
  {
    line += QLatin1String(" [") + message.category + QLatin1Char(']');
  }
  line += QLatin1Char(' ') + message.function + QLatin1String(" (") + message.file + QLatin1Char(':') +
          QString::number(message.line) + QLatin1String("): ") + text;
  return line;
}

} // namespace lumlog
