#include "sylvDebugUtil.h"

#include "lumlog.h"
#include "sylvDebugBreakpointManager.h"
#include "sylvIDebugObjectListener.h"
#include "sylvObject.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sylv
{

namespace
{

struct Record
{
  unsigned int traceId = 0;
  std::vector<unsigned int> pointers; // in creation order
  // Read when the first smart pointer takes the object, when its constructors are done; until then
  // only the thread that makes the object may read it (another would race with the constructors).
  QString className;
  std::thread::id maker;
  bool tracedItself = false;
  bool tracedByClass = false;

  bool Traced() const { return tracedItself || tracedByClass; }
};

struct Registry
{
  std::mutex mutex; // guards everything below but the listeners
  std::unordered_map<const Object *, Record> objects;
  QSet<QString> tracedClasses;
  unsigned int nextTraceId = 1;
  unsigned int nextPointerId = 1;
  unsigned int summaryStart = 0; // the summary counts objects with a larger trace id
  DebugBreakpointManager breakpoints;

  // Held while listeners are called, so that a removed listener is never called again; recursive,
  // since listeners may cause notifications (or remove themselves) on the same thread.
  std::recursive_mutex listenerMutex;
  std::vector<std::pair<IDebugObjectListener *, int>> listeners;
  std::atomic<int> listenerCount{ 0 };
};

/** Never destroyed: objects that outlive static destruction still unregister. */
Registry & TheRegistry()
{
  static auto * registry = new Registry;
  return *registry;
}

/** Calls `notify` on every listener that wants `event`. */
template <class Notify>
void NotifyListeners(int event, Notify notify)
{
  Registry & registry = TheRegistry();
  if (registry.listenerCount.load() == 0)
  {
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(registry.listenerMutex);
  const auto listeners = registry.listeners; // a listener may add or remove listeners
  for (const auto & listener : listeners)
  {
    const bool stillThere = std::find(registry.listeners.begin(), registry.listeners.end(), listener) !=
                            registry.listeners.end();
    if (stillThere && (listener.second & event))
    {
      notify(listener.first);
    }
  }
}

QString Describe(const Record & record)
{
  return QStringLiteral("%1 (trace id %2)")
    .arg(record.className.isEmpty() ? QStringLiteral("object") : record.className)
    .arg(record.traceId);
}

/** A traced object's smart pointer `id` created or destroyed (the count before it is let go). */
QString PointerLine(unsigned int id, const char * what, const Record & record, const Object * object)
{
  return QStringLiteral("Smart pointer %1 %2 for %3, references: %4")
    .arg(id)
    .arg(QLatin1String(what), Describe(record))
    .arg(object->GetReferenceCount());
}

/** Logs a traced object's change, once the registry's lock is released; nothing for none. */
void LogTraced(const QString & line)
{
  if (!line.isEmpty())
  {
    LUM_INFO("Sylvar.Debug") << line;
  }
}

/** The object's class name: the one read when a smart pointer first took it, before that read from
 *  the object on the thread that makes it only; empty when not known yet. The registry's lock is
 *  held, so the object is not freed meanwhile. */
QString ClassNameOf(const Record & record, const Object * object)
{
  if (!record.className.isEmpty())
  {
    return record.className;
  }
  // Empty but not null: a null name tells that the object is not registered.
  return record.maker == std::this_thread::get_id() ? object->GetClassName() : QString(QLatin1String(""));
}

/** A smart pointer takes the object: reads its class the first time, and marks the object traced by
 *  class when its class is traced; true when that changed. The registry's lock is held. */
bool ReadClass(Registry & registry, const Object * object, Record & record)
{
  if (record.className.isEmpty())
  {
    record.className = object->GetClassName();
  }
  const bool byClass = registry.tracedClasses.contains(record.className);
  const bool changed = byClass != record.tracedByClass && !record.tracedItself;
  record.tracedByClass = byClass;
  return changed;
}

} // namespace

QList<const Object *> DebugUtil::GetRegisteredObjects()
{
  Registry & registry = TheRegistry();
  std::vector<std::pair<unsigned int, const Object *>> live;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    live.reserve(registry.objects.size());
    for (const auto & object : registry.objects)
    {
      live.emplace_back(object.second.traceId, object.first);
    }
  }
  std::sort(live.begin(), live.end());
  QList<const Object *> objects;
  objects.reserve(static_cast<int>(live.size()));
  for (const auto & object : live)
  {
    objects.append(object.second);
  }
  return objects;
}

QList<unsigned int> DebugUtil::GetSmartPointerIDs(const Object * object, const QList<unsigned int> & excludedIds)
{
  Registry & registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  QList<unsigned int> ids;
  const auto found = registry.objects.find(object);
  if (found != registry.objects.end())
  {
    for (unsigned int id : found->second.pointers)
    {
      if (!excludedIds.contains(id))
      {
        ids.append(id);
      }
    }
  }
  return ids;
}

const Object * DebugUtil::GetObject(unsigned int traceId)
{
  Registry & registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (const auto & object : registry.objects)
  {
    if (object.second.traceId == traceId)
    {
      return object.first;
    }
  }
  return nullptr;
}

unsigned int DebugUtil::GetTraceId(const Object * object)
{
  Registry & registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const auto found = registry.objects.find(object);
  return found == registry.objects.end() ? 0 : found->second.traceId;
}

QString DebugUtil::GetClassNameOf(const Object * object)
{
  Registry & registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const auto found = registry.objects.find(object);
  return found == registry.objects.end() ? QString() : ClassNameOf(found->second, object);
}

int DebugUtil::GetReferenceCountOf(const Object * object)
{
  Registry & registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return registry.objects.count(object) ? object->GetReferenceCount() : -1;
}

namespace
{
/** The object this thread keeps alive while it prints it. */
thread_local const Object * t_Printing = nullptr;
} // namespace

bool DebugUtil::PrintObject(const Object * object, QDebug dbg)
{
  Registry & registry = TheRegistry();
  bool kept = false;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.objects.find(object);
    if (found == registry.objects.end())
    {
      return false;
    }
    kept = object->TryRegister(); // counted objects stay alive while they are printed
    // Not counted: one that smart pointers held is being destroyed by the thread that let the last
    // one go, and one that none held yet may still be under construction on the thread that makes
    // it. Either would be read while that thread changes or frees it.
    if (!kept && (!found->second.className.isEmpty() || found->second.maker != std::this_thread::get_id()))
    {
      return false;
    }
  }
  const Object * outer = std::exchange(t_Printing, kept ? object : nullptr);
  object->Print(dbg);
  t_Printing = outer;
  if (kept)
  {
    object->UnRegister();
  }
  return true;
}

int DebugUtil::PrintingReferences(const Object * object)
{
  return object == t_Printing ? 1 : 0;
}

void DebugUtil::AddObjectListener(IDebugObjectListener * listener)
{
  if (!listener)
  {
    return;
  }
  Registry & registry = TheRegistry();
  std::lock_guard<std::recursive_mutex> lock(registry.listenerMutex);
  for (const auto & added : registry.listeners)
  {
    if (added.first == listener)
    {
      return;
    }
  }
  registry.listeners.emplace_back(listener, listener->WantedEvents());
  registry.listenerCount.store(static_cast<int>(registry.listeners.size()));
}

void DebugUtil::RemoveObjectListener(IDebugObjectListener * listener)
{
  Registry & registry = TheRegistry();
  std::lock_guard<std::recursive_mutex> lock(registry.listenerMutex);
  registry.listeners.erase(std::remove_if(registry.listeners.begin(), registry.listeners.end(),
                                          [listener](const auto & added) { return added.first == listener; }),
                           registry.listeners.end());
  registry.listenerCount.store(static_cast<int>(registry.listeners.size()));
}

QMap<QString, int> DebugUtil::GetObjectSummary()
{
  Registry & registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  QMap<QString, int> summary;
  for (const auto & object : registry.objects)
  {
    const QString className = ClassNameOf(object.second, object.first);
    if (object.second.traceId > registry.summaryStart && !className.isEmpty())
    {
      ++summary[className];
    }
  }
  return summary;
}

void DebugUtil::PrintObjectSummary()
{
  const QMap<QString, int> summary = GetObjectSummary();
  LUM_INFO("Sylvar.Debug") << "Live objects created since the last reset: " << summary.size() << " classes";
  for (auto entry = summary.begin(); entry != summary.end(); ++entry)
  {
    LUM_INFO("Sylvar.Debug") << entry.key() << ": " << entry.value();
  }
}

void DebugUtil::ResetObjectSummary()
{
  Registry & registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.summaryStart = registry.nextTraceId - 1;
}

namespace
{

/** Marks or unmarks the object itself; listeners hear of it when that changes whether it is traced. */
void MarkObject(const Object * object, bool traced)
{
  Registry & registry = TheRegistry();
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.objects.find(object);
    if (found == registry.objects.end())
    {
      return;
    }
    Record & record = found->second;
    changed = record.tracedItself != traced && !record.tracedByClass;
    record.tracedItself = traced;
  }
  if (changed)
  {
    NotifyListeners(IDebugObjectListener::OBJECT_TRACING_CHANGED,
                    [object, traced](IDebugObjectListener * listener) { listener->NotifyObjectTraced(object, traced); });
  }
}

} // namespace

void DebugUtil::TraceObject(const Object * object)
{
  MarkObject(object, true);
}

void DebugUtil::StopTracing(const Object * object)
{
  MarkObject(object, false);
}

namespace
{

/** Marks or unmarks the objects of a class; the registry's lock is held. Returns those that changed. */
std::vector<const Object *> MarkClass(Registry & registry, const QString & className, bool traced)
{
  std::vector<const Object *> changed;
  for (auto & object : registry.objects)
  {
    Record & record = object.second;
    if (ClassNameOf(record, object.first) == className && record.tracedByClass != traced)
    {
      record.tracedByClass = traced;
      if (!record.tracedItself)
      {
        changed.push_back(object.first);
      }
    }
  }
  return changed;
}

void NotifyTraced(const std::vector<const Object *> & objects, bool traced)
{
  for (const Object * object : objects)
  {
    NotifyListeners(IDebugObjectListener::OBJECT_TRACING_CHANGED,
                    [object, traced](IDebugObjectListener * listener) { listener->NotifyObjectTraced(object, traced); });
  }
}

/** Marks or unmarks a class and its objects; listeners hear of the objects whose tracing changed. */
void SetClassTraced(const QString & className, bool traced)
{
  Registry & registry = TheRegistry();
  std::vector<const Object *> changed;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (traced)
    {
      registry.tracedClasses.insert(className);
    }
    else
    {
      registry.tracedClasses.remove(className);
    }
    changed = MarkClass(registry, className, traced);
  }
  NotifyTraced(changed, traced);
}

} // namespace

void DebugUtil::TraceClass(const QString & className)
{
  SetClassTraced(className, true);
}

void DebugUtil::StopTracing(const QString & className)
{
  SetClassTraced(className, false);
}

bool DebugUtil::IsTraced(const Object * object)
{
  Registry & registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const auto found = registry.objects.find(object);
  return found != registry.objects.end() && found->second.Traced();
}

bool DebugUtil::IsTraced(const QString & className)
{
  Registry & registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return registry.tracedClasses.contains(className);
}

QStringList DebugUtil::GetTracedClasses()
{
  Registry & registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  QStringList classes = registry.tracedClasses.values();
  classes.sort();
  return classes;
}

DebugBreakpointManager * DebugUtil::GetBreakpointManager()
{
  return &TheRegistry().breakpoints;
}

unsigned int DebugUtil::RegisterObject(const Object * object)
{
  Registry & registry = TheRegistry();
  unsigned int traceId = 0;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    traceId = registry.nextTraceId++;
    Record & record = registry.objects[object];
    record.traceId = traceId;
    record.maker = std::this_thread::get_id();
  }
  registry.breakpoints.ObjectEvent(traceId, "created");
  NotifyListeners(IDebugObjectListener::OBJECT_CREATED,
                  [object](IDebugObjectListener * listener) { listener->NotifyObjectCreated(object); });
  return traceId;
}

void DebugUtil::UnregisterObject(const Object * object)
{
  Registry & registry = TheRegistry();
  QString traced; // logged once the registry's lock is released
  unsigned int traceId = 0;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.objects.find(object);
    if (found == registry.objects.end())
    {
      return;
    }
    traceId = found->second.traceId;
    if (found->second.Traced())
    {
      traced = QStringLiteral("Destroyed %1").arg(Describe(found->second));
    }
    registry.objects.erase(found);
  }
  LogTraced(traced);
  registry.breakpoints.ObjectEvent(traceId, "destroyed");
  NotifyListeners(IDebugObjectListener::OBJECT_DESTROYED,
                  [object](IDebugObjectListener * listener) { listener->NotifyObjectDestroyed(object); });
}

unsigned int DebugUtil::RegisterSmartPointer(const Object * object)
{
  Registry & registry = TheRegistry();
  QString traced; // logged once the registry's lock is released
  unsigned int id = 0;
  bool tracingChanged = false;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    id = registry.nextPointerId++;
    const auto found = registry.objects.find(object);
    if (found == registry.objects.end())
    {
      return id; // an object that is already gone: nothing to trace
    }
    Record & record = found->second;
    record.pointers.push_back(id);
    tracingChanged = ReadClass(registry, object, record);
    if (record.Traced())
    {
      traced = PointerLine(id, "created", record, object);
    }
  }
  LogTraced(traced);
  registry.breakpoints.SmartPointerEvent(id, object, "created");
  if (tracingChanged)
  {
    NotifyTraced({ object }, true);
  }
  NotifyListeners(IDebugObjectListener::SMARTPOINTER_CREATED,
                  [id, object](IDebugObjectListener * listener) { listener->NotifySmartPointerCreated(id, object); });
  return id;
}

void DebugUtil::UnregisterSmartPointer(unsigned int id, const Object * object)
{
  Registry & registry = TheRegistry();
  QString traced; // logged once the registry's lock is released
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.objects.find(object);
    if (found == registry.objects.end())
    {
      return;
    }
    Record & record = found->second;
    record.pointers.erase(std::remove(record.pointers.begin(), record.pointers.end(), id), record.pointers.end());
    if (record.Traced())
    {
      traced = PointerLine(id, "destroyed", record, object);
    }
  }
  LogTraced(traced);
  registry.breakpoints.SmartPointerEvent(id, object, "destroyed");
  NotifyListeners(IDebugObjectListener::SMARTPOINTER_DESTROYED,
                  [id, object](IDebugObjectListener * listener) { listener->NotifySmartPointerDestroyed(id, object); });
}

} // namespace sylv
