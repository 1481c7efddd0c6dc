#ifndef orvaHeldReading_h
#define orvaHeldReading_h

// A read that a test holds: to see what the workbench does while a long read runs, driven by the
// read's own steps, not by timers.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace tarvic::testing
{

/** While it exists, files with the extension given are read by a reader of its own (asked before
 *  every other): in `steps` steps, telling the read's progress after each, into a small 3-D image.
 *  After step `holdAt` (0: never) the read stops, runs `WhenHeld` on the GUI thread (a call posted
 *  there) and waits until Release. A step that the progress answers false ends the read with
 *  orva::ReadCancelled. The destructor releases a read still held. */
class HeldReading
{
public:
  HeldReading(const std::string & extension, std::size_t steps, std::size_t holdAt);
  ~HeldReading();
  HeldReading(const HeldReading &) = delete;
  HeldReading & operator=(const HeldReading &) = delete;

  /** What runs on the GUI thread once a read is held (the test's checks; it calls Release). */
  void WhenHeld(std::function<void()> action);
  /** Lets the held read go on. */
  void Release();

  /** Reads begun; reads that ran on the GUI thread; reads ended by ReadCancelled. */
  int Reads() const;
  int ReadsOnGuiThread() const;
  int Cancelled() const;

  class Reader;

private:
  std::shared_ptr<Reader> m_Reader;
};

/** The progress dialog of a read (QorvaReadProgressDialog) once it shows: events are processed
 *  until it does (it shows about a second after the read began). For a WhenHeld action. */
QWidget * WaitForReadProgressDialog();

/** The read progress dialog shown now, or null. */
QWidget * ShownReadProgressDialog();

} // namespace tarvic::testing

#endif
