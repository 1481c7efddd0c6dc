#ifndef orvaVtkErrorCatcher_h
#define orvaVtkErrorCatcher_h

#include <memory>
#include <mutex>
#include <string>
#include <thread>

class vtkObject;

namespace orva
{

/** Collects the error messages a VTK algorithm reports (its ErrorEvent) instead of letting VTK
 *  print them, so that readers and writers can turn them into exceptions.
 *
 *  With `warningsAreErrors`, warnings count too, including those VTK sends without an object
 *  (through its output window) from the thread that made the catcher; such catchers are
 *  serialised by a lock, because they watch the process-wide output window. */
class VtkErrorCatcher
{
public:
  explicit VtkErrorCatcher(vtkObject * watched, bool warningsAreErrors = false);
  ~VtkErrorCatcher();
  VtkErrorCatcher(const VtkErrorCatcher &) = delete;
  VtkErrorCatcher & operator=(const VtkErrorCatcher &) = delete;

  bool HasError() const { return !m_Collected.messages.empty(); }
  /** The messages so far, one per line. */
  const std::string & GetMessages() const { return m_Collected.messages; }

  /** What the callbacks fill: messages from the catcher's own thread. */
  struct Collected
  {
    std::string messages;
    std::thread::id thread;
  };

private:
  vtkObject * m_Watched;
  unsigned long m_ErrorTag = 0;
  unsigned long m_WarningTag = 0;
  unsigned long m_OutputWindowTag = 0;
  std::unique_lock<std::mutex> m_OutputWindowLock;
  Collected m_Collected;
};

} // namespace orva

#endif
