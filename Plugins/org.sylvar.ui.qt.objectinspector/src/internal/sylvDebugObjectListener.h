#ifndef sylvDebugObjectListener_h
#define sylvDebugObjectListener_h

#include "sylvIDebugObjectListener.h"

#include <deque>
#include <functional>
#include <mutex>

namespace sylv
{

class QtObjectTableModel;

/** Hands the tracing registry's notifications to the object browser's model, in the order they
 *  came from every thread. The model lives on the GUI thread and has no lock: a notification from
 *  that thread reaches it at once, one from another thread (objects of background jobs) waits in
 *  the listener's queue for the GUI thread; a notification of the GUI thread first hands over what
 *  waits, so that an object a job made and handed to the GUI thread is known before its new smart
 *  pointers are. A notification that a change of the model causes follows once that change is
 *  done. Changes of tracing are not passed on. */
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
  using Change = std::function<void(QtObjectTableModel *)>;

  void Deliver(Change change);
  /** On the GUI thread: hands the waiting changes to the model, in order. */
  void HandOver();

  QtObjectTableModel * m_Model;
  std::mutex m_Mutex; // guards the two below
  std::deque<Change> m_Waiting;
  bool m_HandOverPosted = false;
  bool m_HandingOver = false; // GUI thread only
};

} // namespace sylv

#endif
