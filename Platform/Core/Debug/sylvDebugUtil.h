#ifndef sylvDebugUtil_h
#define sylvDebugUtil_h

#include <QDebug>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace sylv
{

class DebugBreakpointManager;
class IDebugObjectListener;
class Object;

/** The registry of object tracing, in a framework built with SYLVAR_DEBUG_SMARTPOINTER: every live
 *  sylv::Object with its trace id (given out in creation order from 1), every smart pointer that
 *  refers to one with its id (also from 1), objects and classes marked for tracing, breakpoints, and
 *  listeners that hear of objects and pointers coming and going. A traced object's smart pointers
 *  and its end are logged (category "Sylvar.Debug"); an object is traced when it is marked itself or
 *  when its class is (an object's class is known once a smart pointer has taken it: see
 *  GetClassNameOf).
 *
 *  Objects and smart pointers live on any thread, so the registry is thread-safe. The pointers it
 *  hands out are those of live objects at the time of the call; a caller that uses them later,
 *  while other threads may drop them, reads them through GetClassNameOf, GetReferenceCountOf and
 *  PrintObject, which check that the object is still registered. */
class DebugUtil
{
public:
  /** The live objects, in creation order. */
  static QList<const Object *> GetRegisteredObjects();
  /** The ids of the smart pointers that refer to the object, in creation order, without those of
   *  `excludedIds`; none for an object that is not registered. */
  static QList<unsigned int> GetSmartPointerIDs(const Object * object, const QList<unsigned int> & excludedIds);
  /** The live object of that trace id, or null. */
  static const Object * GetObject(unsigned int traceId);
  /** The trace id of a live object; 0 when it is not registered. */
  static unsigned int GetTraceId(const Object * object);

  /** The object's class name: read when a smart pointer first takes it (its constructors are done
   *  by then), or before that on the thread that makes it. An empty text when it is not known yet
   *  (an object no smart pointer has held, asked about from another thread), a null text when the
   *  object is not (or no longer) registered. */
  static QString GetClassNameOf(const Object * object);
  /** -1 when the object is not (or no longer) registered. */
  static int GetReferenceCountOf(const Object * object);
  /** Prints the object (Object::Print) while keeping it alive; false when it is not registered, when
   *  it is being destroyed (smart pointers held it and the last one has let go) and when no smart
   *  pointer has held it yet and another thread made it (it may still be under construction). An
   *  object that no smart pointer has held, made on this thread, is printed as it is: it must live
   *  until the call ends. */
  static bool PrintObject(const Object * object, QDebug dbg);
  /** The references that PrintObject holds on the object in this thread (Object::PrintSelf leaves
   *  them out of the count it prints). */
  static int PrintingReferences(const Object * object);

  /** Adds a listener (not owned; its WantedEvents is read now); adding it twice changes nothing. */
  static void AddObjectListener(IDebugObjectListener * listener);
  /** Once this returns, the listener is not called again. */
  static void RemoveObjectListener(IDebugObjectListener * listener);

  /** The number of live objects per class among those created since the last reset (all when none);
   *  objects whose class is not known yet (see GetClassNameOf) are left out. */
  static QMap<QString, int> GetObjectSummary();
  /** Logs the summary, one class a line. */
  static void PrintObjectSummary();
  /** From now on the summary counts only objects created after this call. */
  static void ResetObjectSummary();

  static void TraceObject(const Object * object);
  static void TraceClass(const QString & className);
  static void StopTracing(const Object * object);
  static void StopTracing(const QString & className);
  /** Whether the object is traced, marked itself or by its class. */
  static bool IsTraced(const Object * object);
  static bool IsTraced(const QString & className);
  static QStringList GetTracedClasses();

  static DebugBreakpointManager * GetBreakpointManager();

  // Called by Object and SmartPointer in a tracing build.
  static unsigned int RegisterObject(const Object * object);
  static void UnregisterObject(const Object * object);
  static unsigned int RegisterSmartPointer(const Object * object);
  static void UnregisterSmartPointer(unsigned int id, const Object * object);
};

} // namespace sylv

#endif
