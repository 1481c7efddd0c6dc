/*
 * Stores copies of the messages that the Logger delivers and answers queries over them. The sink
 * runs under the Logger's mutex and then takes m_Mutex, so code here must not call the Logger
 * while holding m_Mutex. Queries return copies, which stay valid after Clear.
 */
#include "lumlogRecorder.h"

#include "lumlogLogger.h"

namespace lumlog
{

Recorder::Recorder()
{
  m_SinkId = Logger::AddSink([this](const Message & message) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Messages.push_back(message);
  });
}

Recorder::~Recorder()
{
  // Waits for a delivery in progress on another thread, so the sink's captured this is not used
  // after the members are gone.
  Logger::RemoveSink(m_SinkId);
}

std::vector<Message> Recorder::Messages() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Messages;
}

std::vector<Message> Recorder::Find(const QString & fragment, Level level) const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  std::vector<Message> found;
  for (const Message & message : m_Messages)
  {
    if (message.level == level && message.text.contains(fragment))
    {
      found.push_back(message);
    }
  }
  return found;
}

int Recorder::Count(const QString & fragment) const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  int count = 0;
  for (const Message & message : m_Messages)
  {
    // Counts messages, not occurrences: a text with the fragment twice adds 1.
    count += message.text.contains(fragment) ? 1 : 0;
  }
  return count;
}

QStringList Recorder::TextsFrom(const QString & functionPrefix, Level level) const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  QStringList texts;
  for (const Message & message : m_Messages)
  {
    if (message.level == level && message.function.startsWith(functionPrefix))
    {
      texts << message.text;
    }
  }
  return texts;
}

void Recorder::Clear()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Messages.clear();
}

} // namespace lumlog
