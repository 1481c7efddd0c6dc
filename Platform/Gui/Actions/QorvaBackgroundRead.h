#ifndef QorvaBackgroundRead_h
#define QorvaBackgroundRead_h

#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>

class QWidget;

/** Runs a read of files on a worker thread and waits for it on the GUI thread while the event loop
 *  keeps turning: the windows repaint and timers and posted calls run, but user input reaches only
 *  the progress dialog (and a modal dialog shown meanwhile), so that nothing the user does starts
 *  a second load. A read still running after ShowProgressAfterMs shows a QorvaReadProgressDialog
 *  with what the read tells through its Progress, and a Cancel button that the read sees in
 *  Progress::Step and IsCancelled.
 *
 *  The read must not touch the data storage or widgets: it returns what it read, and the caller
 *  adds it to the storage on the GUI thread once Run has returned. */
class QorvaBackgroundRead
{
public:
  /** How long a read runs before its progress shows. */
  static const int ShowProgressAfterMs = 1000;

  /** What the read tells the waiting GUI thread; called from the read's thread. */
  class Progress
  {
  public:
    /** The read goes on with the file `name`, number `number` (from 1) of `count`. */
    void StartFile(const QString & name, int number, int count);
    /** `done` steps of `total` of the present file (the files of a DICOM series); false once the
     *  user has cancelled. Fits orva::ReadProgress. */
    bool Step(std::size_t done, std::size_t total);
    bool IsCancelled() const { return m_Cancelled; }

  private:
    friend class QorvaBackgroundRead;
    struct State
    {
      QString name;
      int number = 0;
      int count = 0;
      std::size_t done = 0;
      std::size_t total = 0;
    };

    Progress() = default;
    State Current() const;
    void Post();

    std::function<void()> m_Post; // tells the GUI thread, from the read's
    std::function<void()> m_Show; // on the GUI thread
    mutable std::mutex m_Mutex;
    State m_State;
    std::atomic<bool> m_Cancelled{ false };
    std::atomic<bool> m_Posted{ false };
  };

  /** Runs `read` on a worker thread and returns once it has ended, rethrowing what it threw. The
   *  progress dialog belongs to the window of `parent` (the active window when null). */
  static void Run(const std::function<void(Progress &)> & read, QWidget * parent);
};

#endif
