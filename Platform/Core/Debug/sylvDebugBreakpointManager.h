#ifndef sylvDebugBreakpointManager_h
#define sylvDebugBreakpointManager_h

#include <QList>
#include <QString>

#include <map>
#include <mutex>
#include <set>

namespace sylv
{

class Object;

/** Breakpoints of a build with object tracing (see DebugUtil): on a smart pointer by its id, and
 *  on an object by its trace id. Ids are given out in order, so a run that repeats the same steps
 *  meets the same ids again. A breakpoint is hit when its smart pointer is created or destroyed
 *  (for the object it names, any object when none), or when its object is created or destroyed;
 *  a hit is logged as a warning and, when a debugger is attached to the process, stops it there
 *  (SIGTRAP). Thread-safe. */
class DebugBreakpointManager
{
public:
  /** Sets a breakpoint on the smart pointer `id`; with an object, only while it refers to that
   *  object. Setting it again replaces the object. */
  void AddSmartpointerBreakpoint(unsigned int id, const Object * object = nullptr);
  void RemoveSmartpointerBreakpoint(unsigned int id);
  bool BreakAtSmartpointer(unsigned int id) const;
  QList<unsigned int> GetSmartPointerBreakpoints() const;

  void AddObjectBreakpoint(unsigned int traceId);
  void RemoveObjectBreakpoint(unsigned int traceId);
  bool BreakAtObject(unsigned int traceId) const;

  /** Called by the registry: hits the breakpoint of the smart pointer `id`, if any, for `object`. */
  void SmartPointerEvent(unsigned int id, const Object * object, const char * what) const;
  /** Called by the registry: hits the breakpoint of the object, if any. */
  void ObjectEvent(unsigned int traceId, const char * what) const;

private:
  static void Break(const QString & where);

  mutable std::mutex m_Mutex;
  std::map<unsigned int, const Object *> m_SmartPointers;
  std::set<unsigned int> m_Objects;
};

} // namespace sylv

#endif
