#include "QorvaBackgroundRead.h"

#include "QorvaReadProgressDialog.h"
#include "QorvaUserInputBlocker.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <thread>

namespace
{

/** Carries the read's news to the GUI thread as queued signals: Qt makes and frees their events
 *  itself, and the read shares nothing else with the GUI thread but the state under its lock. */
class ReadNews : public QObject
{
  Q_OBJECT

signals:
  void Changed();
  void Ended();
};

} // namespace

void QorvaBackgroundRead::Progress::StartFile(const QString & name, int number, int count)
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_State = State();
    m_State.name = name;
    m_State.number = number;
    m_State.count = count;
  }
  Post();
}

bool QorvaBackgroundRead::Progress::Step(std::size_t done, std::size_t total)
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_State.done = done;
    m_State.total = total;
  }
  Post();
  return !m_Cancelled;
}

QorvaBackgroundRead::Progress::State QorvaBackgroundRead::Progress::Current() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_State;
}

void QorvaBackgroundRead::Progress::Post()
{
  // One update waits at a time: a series of thousands of files does not flood the event queue.
  if (!m_Posted.exchange(true))
  {
    m_Post();
  }
}

void QorvaBackgroundRead::Run(const std::function<void(Progress &)> & read, QWidget * parent)
{
  QWidget * window = parent ? parent->window() : QApplication::activeWindow();
  // Owned here; the QPointer sees it go should its window be deleted meanwhile.
  QPointer<QorvaReadProgressDialog> dialog = new QorvaReadProgressDialog(window);
  std::exception_ptr failure;
  bool ended = false;
  {
    Progress progress;
    ReadNews news; // gone before the Progress its calls use; those not delivered go with it
    progress.m_Post = [&news]() { emit news.Changed(); };
    progress.m_Show = [&progress, &dialog]() {
      if (dialog && dialog->isVisible())
      {
        const Progress::State state = progress.Current();
        dialog->SetFile(state.name, state.number, state.count);
        dialog->SetProgress(state.done, state.total);
      }
    };
    QObject::connect(
      &news, &ReadNews::Changed, &news,
      [&progress]() {
        progress.m_Posted = false;
        progress.m_Show();
      },
      Qt::QueuedConnection);
    QObject::connect(
      &news, &ReadNews::Ended, &news, [&ended]() { ended = true; }, Qt::QueuedConnection);
    QObject::connect(dialog.data(), &QorvaReadProgressDialog::CancelRequested, &news,
                     [&progress]() { progress.m_Cancelled = true; });
    QTimer showTimer;
    showTimer.setSingleShot(true);
    QObject::connect(&showTimer, &QTimer::timeout, &news, [&progress, &dialog]() {
      if (dialog)
      {
        dialog->show();
        progress.m_Show();
      }
    });
    const QorvaUserInputBlocker blocker(dialog);
    showTimer.start(ShowProgressAfterMs);
    std::thread worker([&read, &progress, &failure, &news]() {
      try
      {
        read(progress);
      }
      catch (...)
      {
        failure = std::current_exception();
      }
      emit news.Ended();
    });
    // Not a QEventLoop's exec: quitting the application must not end this wait before the read.
    while (!ended)
    {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    worker.join();
  }
  delete dialog.data();
  if (failure)
  {
    std::rethrow_exception(failure);
  }
}

#include "QorvaBackgroundRead.moc"
