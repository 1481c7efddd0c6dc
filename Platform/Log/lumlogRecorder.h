#ifndef lumlogRecorder_h
#define lumlogRecorder_h

#include "lumlogMessage.h"

#include <QStringList>

#include <mutex>
#include <vector>

namespace lumlog
{

/** Keeps every message logged while it exists (a sink of the Logger). For tests and log views. */
class Recorder
{
public:
  Recorder();
  ~Recorder();
  Recorder(const Recorder &) = delete;
  Recorder & operator=(const Recorder &) = delete;

  std::vector<Message> Messages() const;

  /** Messages of the given level whose text contains `fragment`. */
  std::vector<Message> Find(const QString & fragment, Level level) const;

  /** Number of messages (any level) whose text contains `fragment`. */
  int Count(const QString & fragment) const;

  /** Texts, in order, of the messages of the given level logged by functions whose name starts
   * with `functionPrefix` (for example "QorvaTubeGraphView::" for everything a class logged). */
  QStringList TextsFrom(const QString & functionPrefix, Level level) const;

  void Clear();

private:
  int m_SinkId;
  mutable std::mutex m_Mutex;
  std::vector<Message> m_Messages;
};

} // namespace lumlog

#endif
