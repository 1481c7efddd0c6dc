#ifndef sylvIDebugObjectListener_h
#define sylvIDebugObjectListener_h

namespace sylv
{

class Object;

/** Hears of the framework's objects and smart pointers coming and going, in a build with object
 *  tracing (see DebugUtil). Notifications arrive on the thread where the change happens, with no
 *  lock of the registry held but the listeners' own: a listener may query the registry, and it is
 *  never called again once RemoveObjectListener has returned. Since every thread that makes or
 *  drops an object waits for the listeners' lock meanwhile, a listener never waits for another
 *  thread (it hands work over, as the object browser's does). An object is announced from its base
 *  constructor and from its base destructor: its class name is not yet, or no longer, its own (ask
 *  the registry: DebugUtil::GetClassNameOf). */
class IDebugObjectListener
{
public:
  /** The kinds of notification; WantedEvents answers a combination, -1 for all. */
  enum Events
  {
    OBJECT_CREATED = 1,
    OBJECT_DESTROYED = 2,
    OBJECT_TRACING_CHANGED = 4,
    SMARTPOINTER_CREATED = 8,
    SMARTPOINTER_DESTROYED = 16,
  };

  virtual ~IDebugObjectListener() = default;

  /** Read when the listener is added. */
  virtual int WantedEvents() const = 0;

  virtual void NotifyObjectCreated(const Object * object) = 0;
  virtual void NotifyObjectDestroyed(const Object * object) = 0;
  /** The object was marked for tracing or unmarked (by itself or by its class). */
  virtual void NotifyObjectTraced(const Object * object, bool traced) = 0;
  virtual void NotifySmartPointerCreated(unsigned int id, const Object * object) = 0;
  virtual void NotifySmartPointerDestroyed(unsigned int id, const Object * object) = 0;
};

} // namespace sylv

#endif
