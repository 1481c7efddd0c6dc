/*
 * Turns registry notifications into closures, queues them under a mutex and runs them on the
 * model's thread. Whatever is passed on goes through Deliver, which queues first and then drains
 * at once or posts a drain. HandOver takes the changes out one by one, oldest first.
 */
#include "sylvDebugObjectListener.h"

#include "sylvQtObjectTableModel.h"

#include <QThread>

#include <utility>

namespace sylv
{

DebugObjectListener::DebugObjectListener(QtObjectTableModel * model)
  : m_Model(model)
{
}

void DebugObjectListener::Deliver(Change change)
{
  const bool guiThread = QThread::currentThread() == m_Model->thread();
  bool post = false;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Waiting.push_back(std::move(change));
    // One posted hand-over serves a whole batch: if a job announces three changes in a row, the
    // first finds the flag false and posts, the other two find it true and only queue.
    post = !guiThread && !std::exchange(m_HandOverPosted, true);
  }
  if (guiThread)
  {
    HandOver();
  }
  else if (post)
  {
    // Dropped with the model when it is gone by then (the model deletes this listener first).
    QMetaObject::invokeMethod(
      m_Model, [this] { HandOver(); }, Qt::QueuedConnection);
  }
}

void DebugObjectListener::HandOver()
{
  if (m_HandingOver)
  {
    return; // the loop below, further up this thread's stack, hands it over next
  }
  m_HandingOver = true;
  for (;;)
  {
    Change change;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      if (m_Waiting.empty())
      {
        // Cleared under the same lock that found the queue empty, so a change queued right
        // afterwards posts a new hand-over and is not left waiting.
        m_HandOverPosted = false;
        break;
      }
      change = std::move(m_Waiting.front());
      m_Waiting.pop_front();
    }
    // Runs without the lock, because a notification caused by the change comes back to Deliver on
    // this thread and would block on the mutex.
    change(m_Model);
  }
  m_HandingOver = false;
}

int DebugObjectListener::WantedEvents() const
{
  return -1;
}

void DebugObjectListener::NotifyObjectCreated(const Object * object)
{
  Deliver([object](QtObjectTableModel * model) { model->ObjectCreated(object); });
}

void DebugObjectListener::NotifyObjectDestroyed(const Object * object)
{
  Deliver([object](QtObjectTableModel * model) { model->ObjectDestroyed(object); });
}

void DebugObjectListener::NotifyObjectTraced(const Object *, bool) {}

void DebugObjectListener::NotifySmartPointerCreated(unsigned int id, const Object * object)
{
  Deliver([id, object](QtObjectTableModel * model) { model->SmartPointerCreated(id, object); });
}

void DebugObjectListener::NotifySmartPointerDestroyed(unsigned int id, const Object * object)
{
  Deliver([id, object](QtObjectTableModel * model) { model->SmartPointerDestroyed(id, object); });
}

} // namespace sylv
