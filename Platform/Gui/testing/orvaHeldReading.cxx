/*
 * Registers a file reader that can stop in the middle of a read, so a test can look at the
 * workbench meanwhile. The reading thread waits on a condition variable in Hold while the action
 * given to WhenHeld is posted to the GUI thread; Release wakes it. One mutex guards the counters,
 * the release flag and the action, which both threads touch. The two dialog functions at the end
 * let such an action find the read's progress dialog.
 */
#include "orvaHeldReading.h"

#include "orvaCoreObjectFactory.h"
#include "orvaImage.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QWidget>

#include <array>
#include <condition_variable>
#include <mutex>

namespace tarvic::testing
{

class HeldReading::Reader : public orva::FileReader
{
public:
  Reader(std::string extension, std::size_t steps, std::size_t holdAt)
    : m_Extension(std::move(extension))
    , m_Steps(steps)
    , m_HoldAt(holdAt)
  {
  }

  std::string GetDescription() const override { return "Held test files"; }
  std::vector<std::string> GetExtensions() const override { return { m_Extension }; }

  std::vector<orva::BaseData::Pointer> Read(const std::string & path) const override
  {
    return ReadWithProgress(path, orva::ReadProgress());
  }

  std::vector<orva::BaseData::Pointer> ReadWithProgress(const std::string & path,
                                                        const orva::ReadProgress & progress) const override
  {
    {
      // The lock ends with this block: the steps below lock the same non-recursive mutex again
      // when they hold or cancel.
      std::lock_guard<std::mutex> lock(m_Mutex);
      ++m_Reads;
      m_OnGuiThread += QThread::currentThread() == qApp->thread() ? 1 : 0;
    }
    for (std::size_t step = 1; step <= m_Steps; ++step)
    {
      // Progress is told before the hold. With 5 steps and a hold at 2, steps 1 and 2 are
      // reported, the read waits, and a cancel made meanwhile shows at step 3.
      if (progress && !progress(step, m_Steps))
      {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Cancelled;
        throw orva::ReadCancelled(__FILE__, __LINE__, "The read of \"" + path + "\" was cancelled");
      }
      // Steps count from 1, so 0 never matches, nor does a number above the step count.
      if (step == m_HoldAt)
      {
        Hold();
      }
    }
    orva::Image::Pointer image = orva::Image::New();
    const unsigned int sizes[3] = { 4, 3, 2 };
    image->Initialize(orva::PixelType(), 3, sizes);
    return { image.GetPointer() };
  }

  void WhenHeld(std::function<void()> action)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_WhenHeld = std::move(action);
  }

  void Release()
  {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Released = true;
    }
    m_Changed.notify_all();
  }

  /** Reads begun, those on the GUI thread, those cancelled. */
  std::array<int, 3> Counts() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return { m_Reads, m_OnGuiThread, m_Cancelled };
  }

private:
  void Hold() const
  {
    std::unique_lock<std::mutex> lock(m_Mutex);
    // Each hold needs a Release of its own: one given before this point is forgotten.
    m_Released = false;
    const std::function<void()> action = m_WhenHeld;
    if (action)
    {
      // Queued, so it runs from the GUI thread's event loop and not here, where the mutex is still
      // locked.
      QMetaObject::invokeMethod(qApp, action, Qt::QueuedConnection);
    }
    // Waiting gives up the mutex, which lets Release and Counts in; the flag keeps a spurious
    // wake-up from ending the hold.
    m_Changed.wait(lock, [this]() { return m_Released; });
  }

  std::string m_Extension;
  std::size_t m_Steps;
  std::size_t m_HoldAt;
  mutable std::mutex m_Mutex;
  mutable std::condition_variable m_Changed;
  mutable bool m_Released = false;
  std::function<void()> m_WhenHeld;
  mutable int m_Reads = 0;
  mutable int m_OnGuiThread = 0;
  mutable int m_Cancelled = 0;
};

HeldReading::HeldReading(const std::string & extension, std::size_t steps, std::size_t holdAt)
  : m_Reader(std::make_shared<Reader>(extension, steps, holdAt))
{
  orva::CoreObjectFactory::GetInstance()->RegisterReader(m_Reader);
}

HeldReading::~HeldReading()
{
  // Unregistered first, so that no new read is given this reader once the held one is let go.
  orva::CoreObjectFactory::GetInstance()->UnregisterReader(m_Reader.get());
  m_Reader->Release();
}

void HeldReading::WhenHeld(std::function<void()> action)
{
  m_Reader->WhenHeld(std::move(action));
}

void HeldReading::Release()
{
  m_Reader->Release();
}

int HeldReading::Reads() const
{
  return m_Reader->Counts()[0];
}

int HeldReading::ReadsOnGuiThread() const
{
  return m_Reader->Counts()[1];
}

int HeldReading::Cancelled() const
{
  return m_Reader->Counts()[2];
}

QWidget * ShownReadProgressDialog()
{
  for (QWidget * widget : QApplication::topLevelWidgets())
  {
    if (widget->objectName() == QLatin1String("QorvaReadProgressDialog") && widget->isVisible())
    {
      return widget;
    }
  }
  return nullptr;
}

QWidget * WaitForReadProgressDialog()
{
  QWidget * dialog = nullptr;
  // There is no time limit: the loop sleeps until events arrive and ends only when the dialog is
  // visible.
  while (!(dialog = ShownReadProgressDialog()))
  {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return dialog;
}

} // namespace tarvic::testing
