#ifndef sylvDebugObjectListener_h
#define sylvDebugObjectListener_h

#include "sylvIDebugObjectListener.h"

namespace sylv
{

class QtObjectTableModel;

/** Hands the tracing registry's notifications to the object browser's model. The model lives on
 *  the GUI thread and has no lock: a notification from that thread reaches it at once, one from
 *  another thread (objects of background jobs) is queued to it, in the order it came. Changes of
 *  tracing are not passed on. */
class DebugObjectListener : public IDebugObjectListener
{
public:
  explicit DebugObjectListener(QtObjectTableModel * model);

  int WantedEvents() const override;
  void NotifyObjectCreated(const Object * object) override;
  void NotifyObjectDestroyed(const Object * object) override;
  void NotifyObjectTraced(const Object * object, bool traced) override;
  void NotifySmartPointerCreated(unsigned int id, const Object * object) override;
  void NotifySmartPointerDestroyed(unsigned int id, const Object * object) override;

private:
  template <class Change>
  void Deliver(Change change);

  QtObjectTableModel * m_Model;
};

} // namespace sylv

#endif
