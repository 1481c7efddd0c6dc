#ifndef orvaEventRecorder_h
#define orvaEventRecorder_h

#include "orvaInteractionEventObserver.h"

#include <QElapsedTimer>

#include <memory>
#include <string>

class QFile;

namespace orva
{

/** Records interaction: registered as an InteractionEventObserver service, it writes every event
 *  that the render windows' dispatchers process while it records to its output file, in the
 *  platform's recorded-interaction format (see Platform/Render/README.md), which XML2EventParser
 *  reads back in the same order. Each event is written and flushed as it comes, so a session that
 *  ends abruptly leaves a file whose events can still be replayed.
 *
 *  Problems (a file that cannot be created or written) are logged as errors and end the
 *  recording. GUI thread. */
class EventRecorder : public InteractionEventObserver
{
public:
  EventRecorder();
  ~EventRecorder() override;
  EventRecorder(const EventRecorder &) = delete;
  EventRecorder & operator=(const EventRecorder &) = delete;

  /** The file the next recording writes (UTF-8 path); taken when recording starts. */
  void SetOutputFile(const std::string & path) { m_OutputFile = path; }
  const std::string & GetOutputFile() const { return m_OutputFile; }

  /** Creates (or empties) the output file and records from now on; returns whether it records.
   *  While it records already, it goes on as it is (the file and its events are kept). */
  bool StartRecording();
  /** Ends the file and stops; nothing when it does not record. */
  void StopRecording();
  bool IsRecording() const { return m_File != nullptr; }
  /** Events written since the recording started. */
  std::size_t GetNumberOfRecordedEvents() const { return m_Count; }

  void Notify(const InteractionEvent * event, bool isHandled) override;

private:
  bool Write(const QByteArray & text);

  std::string m_OutputFile;
  std::unique_ptr<QFile> m_File;
  QElapsedTimer m_Clock;
  std::size_t m_Count = 0;
};

} // namespace orva

#endif
