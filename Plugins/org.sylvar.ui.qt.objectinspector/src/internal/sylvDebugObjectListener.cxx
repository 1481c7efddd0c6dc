#include "sylvDebugObjectListener.h"

#include "sylvQtObjectTableModel.h"

#include <QThread>

namespace sylv
{

DebugObjectListener::DebugObjectListener(QtObjectTableModel * model)
  : m_Model(model)
{
}

template <class Change>
void DebugObjectListener::Deliver(Change change)
{
  if (QThread::currentThread() == m_Model->thread())
  {
    change(m_Model);
  }
  else
  {
    // Dropped with the model when it is gone by then.
    QtObjectTableModel * model = m_Model;
    QMetaObject::invokeMethod(
      model, [model, change] { change(model); }, Qt::QueuedConnection);
  }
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
