// The tracing registry of a build with SYLVAR_DEBUG_SMARTPOINTER: objects and smart pointers as the
// registry sees them, its listeners, tracing marks, the summary and breakpoints.
#include "lumlogRecorder.h"
#include "sylvDebugBreakpointManager.h"
#include "sylvDebugUtil.h"
#include "sylvIDebugObjectListener.h"
#include "sylvObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace
{

// Differs from TracedOther only in its name, so the tests can mark one class and check that the
// other stays unmarked.
class TracedThing : public sylv::Object
{
public:
  sylvObjectMacro(TracedThing) sylvNewMacro(TracedThing)
};

class TracedOther : public sylv::Object
{
public:
  sylvObjectMacro(TracedOther) sylvNewMacro(TracedOther)
};

/** Writes down what it hears of TracedThing and TracedOther objects (other objects of the process
 *  may come and go meanwhile). */
class RecordingListener : public sylv::IDebugObjectListener
{
public:
  // With the default of -1 the listener is sent pointer, trace and destruction events alike;
  // passing one event constant narrows it to that event.
  explicit RecordingListener(int wanted = -1)
    : m_Wanted(wanted)
  {
  }
  int WantedEvents() const override { return m_Wanted; }
  void NotifyObjectCreated(const sylv::Object * object) override { Hear("created", object); }
  void NotifyObjectDestroyed(const sylv::Object * object) override { Hear("destroyed", object); }
  void NotifyObjectTraced(const sylv::Object * object, bool traced) override
  {
    Hear(traced ? "traced" : "untraced", object);
  }
  void NotifySmartPointerCreated(unsigned int id, const sylv::Object * object) override
  {
    Hear(QStringLiteral("pointer %1").arg(id), object);
  }
  void NotifySmartPointerDestroyed(unsigned int id, const sylv::Object * object) override
  {
    Hear(QStringLiteral("pointer %1 gone").arg(id), object);
  }

  void Watch(const sylv::Object * object) { m_Watched = object; }
  QStringList heard;

private:
  void Hear(const QString & what, const sylv::Object * object)
  {
    // Compares addresses and dereferences nothing, so an object whose destruction is being
    // reported can be passed in.
    if (object == m_Watched)
    {
      heard << what;
    }
  }
  int m_Wanted;
  const sylv::Object * m_Watched = nullptr;
};

} // namespace

TEST(DebugUtil, RegistersObjectsAndThePointersThatHoldThem)
{
  TracedThing::Pointer first = TracedThing::New();
  TracedThing::Pointer second = TracedThing::New();
  EXPECT_GT(second->GetTraceId(), first->GetTraceId());
  EXPECT_EQ(sylv::DebugUtil::GetTraceId(first.GetPointer()), first->GetTraceId());
  EXPECT_EQ(sylv::DebugUtil::GetObject(second->GetTraceId()), second.GetPointer());
  const QList<const sylv::Object *> live = sylv::DebugUtil::GetRegisteredObjects();
  ASSERT_TRUE(live.contains(first.GetPointer()));
  EXPECT_LT(live.indexOf(first.GetPointer()), live.indexOf(second.GetPointer())); // creation order
  EXPECT_EQ(sylv::DebugUtil::GetClassNameOf(first.GetPointer()), "TracedThing");
  EXPECT_EQ(sylv::DebugUtil::GetReferenceCountOf(first.GetPointer()), 1);

  // Copies get ids of their own, moves and swaps take theirs along, weak locks are pointers too.
  const unsigned int firstId = first.GetId();
  TracedThing::Pointer copy = first;
  EXPECT_NE(copy.GetId(), firstId);
  // The second argument names ids to leave out: an empty list gives both pointers, and { firstId }
  // leaves only the copy's.
  EXPECT_EQ(sylv::DebugUtil::GetSmartPointerIDs(first.GetPointer(), {}), QList<unsigned int>({ firstId, copy.GetId() }));
  EXPECT_EQ(sylv::DebugUtil::GetSmartPointerIDs(first.GetPointer(), { firstId }), QList<unsigned int>({ copy.GetId() }));
  const unsigned int copyId = copy.GetId();
  // The move constructor hands the id over and sets the source's to 0, so reading copy afterwards
  // is well defined and the registry sees no new pointer.
  TracedThing::Pointer moved = std::move(copy);
  EXPECT_EQ(moved.GetId(), copyId);
  EXPECT_EQ(copy.GetId(), 0u);
  // Before the swap, moved holds the first object under copyId. Afterwards second holds that
  // object, and moved is the only pointer to the object made second, so clearing moved below
  // destroys it.
  moved.Swap(second);
  EXPECT_EQ(second.GetId(), copyId);
  {
    TracedThing::WeakPtr weak = first;
    TracedThing::Pointer locked = weak.Lock();
    // The three are first, second (which has held the same object since the swap) and locked; the
    // weak pointer itself is not listed.
    EXPECT_EQ(sylv::DebugUtil::GetSmartPointerIDs(first.GetPointer(), {}).size(), 3);
  }
  EXPECT_EQ(sylv::DebugUtil::GetSmartPointerIDs(first.GetPointer(), {}).size(), 2);

  // Gone: the registry forgets it and says so.
  const sylv::Object * gone = moved.GetPointer();
  moved = nullptr;
  // From here on `gone` is an address without an object behind it: it may serve as a key for the
  // registry but must not be dereferenced.
  EXPECT_FALSE(sylv::DebugUtil::GetRegisteredObjects().contains(gone));
  EXPECT_TRUE(sylv::DebugUtil::GetClassNameOf(gone).isNull());
  EXPECT_EQ(sylv::DebugUtil::GetReferenceCountOf(gone), -1);
  EXPECT_TRUE(sylv::DebugUtil::GetSmartPointerIDs(gone, {}).isEmpty());
  QString text;
  EXPECT_FALSE(sylv::DebugUtil::PrintObject(gone, QDebug(&text)));
  {
    QDebug dbg(&text);
    EXPECT_TRUE(sylv::DebugUtil::PrintObject(first.GetPointer(), dbg));
  }
  EXPECT_TRUE(text.contains("TracedThing")) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Trace id: %1").arg(first->GetTraceId())));
  // The two counts are those of first and second, so printing has left none of its own behind.
  EXPECT_EQ(first->GetReferenceCount(), 2); // kept alive while printed, then let go
}

// Two listeners watch the same object, one for all events and one for created pointers only, and
// their lists are compared after the object has died.
TEST(DebugUtil, ListenersHearWhatTheyWantUntilRemoved)
{
  RecordingListener all;
  RecordingListener pointersOnly(sylv::IDebugObjectListener::SMARTPOINTER_CREATED);
  sylv::DebugUtil::AddObjectListener(&all);
  sylv::DebugUtil::AddObjectListener(&all); // once is enough
  sylv::DebugUtil::AddObjectListener(&pointersOnly);
  unsigned int id = 0;
  unsigned int copyId = 0;
  {
    auto * object = new TracedThing;
    // The object registered itself in its constructor, before it could be watched, so "created" is
    // missing from the expected lists.
    all.Watch(object);
    pointersOnly.Watch(object);
    TracedThing::Pointer pointer(object);
    id = pointer.GetId();
    TracedThing::Pointer copy = pointer;
    copyId = copy.GetId();
    sylv::DebugUtil::TraceObject(object);
    sylv::DebugUtil::TraceObject(object); // already traced: nothing new
  }
  // The copy is declared last and so goes first. "destroyed" comes after the last "gone" because a
  // smart pointer leaves the registry before it gives up its count on the object.
  EXPECT_EQ(all.heard, QStringList({ "pointer " + QString::number(id), "pointer " + QString::number(copyId), "traced",
                                     "pointer " + QString::number(copyId) + " gone",
                                     "pointer " + QString::number(id) + " gone", "destroyed" }));
  EXPECT_EQ(pointersOnly.heard, QStringList({ "pointer " + QString::number(id), "pointer " + QString::number(copyId) }));

  // Both listeners live on this stack and were registered by address, so they have to be removed
  // before the test returns.
  sylv::DebugUtil::RemoveObjectListener(&all);
  sylv::DebugUtil::RemoveObjectListener(&pointersOnly);
  all.heard.clear();
  TracedThing::Pointer after = TracedThing::New();
  all.Watch(after.GetPointer());
  // Drops the only pointer, which would add a "gone" and a "destroyed" line if the listener were
  // still registered.
  after = nullptr;
  EXPECT_TRUE(all.heard.isEmpty());
}

TEST(DebugUtil, TracedObjectsAndClassesAreLogged)
{
  lumlog::Recorder log;
  TracedOther::Pointer other = TracedOther::New();
  TracedThing::Pointer thing = TracedThing::New();
  sylv::DebugUtil::TraceClass("TracedThing");
  EXPECT_TRUE(sylv::DebugUtil::IsTraced(QStringLiteral("TracedThing")));
  EXPECT_TRUE(sylv::DebugUtil::IsTraced(thing.GetPointer()));
  EXPECT_FALSE(sylv::DebugUtil::IsTraced(other.GetPointer()));
  EXPECT_EQ(sylv::DebugUtil::GetTracedClasses(), QStringList("TracedThing"));

  // Objects made later are traced by their class once a pointer holds them.
  TracedThing::Pointer later = TracedThing::New();
  EXPECT_TRUE(sylv::DebugUtil::IsTraced(later.GetPointer()));
  const QString laterText = QStringLiteral("TracedThing (trace id %1)").arg(later->GetTraceId());
  later = nullptr;
  // Both lines come from `later`: the pointers in thing and other were made before the class was
  // marked, and New passes its pointer on by move or in place, without registering a second one.
  EXPECT_EQ(log.Count("Smart pointer"), 2); // created and destroyed
  EXPECT_EQ(log.Count("Destroyed " + laterText), 1);

  sylv::DebugUtil::StopTracing(QStringLiteral("TracedThing"));
  // The object was traced only through its class, so taking the mark off the class name is enough.
  EXPECT_FALSE(sylv::DebugUtil::IsTraced(thing.GetPointer()));
  sylv::DebugUtil::TraceObject(other.GetPointer());
  EXPECT_TRUE(sylv::DebugUtil::IsTraced(other.GetPointer()));
  log.Clear();
  {
    TracedOther::Pointer copy = other;
    TracedThing::Pointer untraced = thing;
  }
  // Making and dropping `copy` gives the two lines; `untraced` adds none, as its class is no
  // longer marked. The next check shows that both lines name TracedOther.
  EXPECT_EQ(log.Count("Smart pointer"), 2);
  EXPECT_EQ(log.Count("TracedOther"), 2);
  sylv::DebugUtil::StopTracing(other.GetPointer());
  EXPECT_FALSE(sylv::DebugUtil::IsTraced(other.GetPointer()));
}

TEST(DebugUtil, TheSummaryCountsObjectsMadeSinceItsReset)
{
  TracedThing::Pointer before = TracedThing::New();
  sylv::DebugUtil::ResetObjectSummary();
  // `before` is still alive here, which shows that the summary counts objects made since the reset
  // and not those that live.
  EXPECT_FALSE(sylv::DebugUtil::GetObjectSummary().contains("TracedThing"));
  TracedThing::Pointer one = TracedThing::New();
  TracedThing::Pointer two = TracedThing::New();
  TracedOther::Pointer other = TracedOther::New();
  const QMap<QString, int> summary = sylv::DebugUtil::GetObjectSummary();
  EXPECT_EQ(summary.value("TracedThing"), 2);
  EXPECT_EQ(summary.value("TracedOther"), 1);
}

TEST(DebugUtil, BreakpointsAreHitByTheirPointerOrObject)
{
  lumlog::Recorder log;
  sylv::DebugBreakpointManager * breakpoints = sylv::DebugUtil::GetBreakpointManager();
  TracedThing::Pointer thing = TracedThing::New();
  TracedThing::Pointer otherThing = TracedThing::New();

  // Ids are given in order, so the next pointer's id is known before it exists.
  const unsigned int next = TracedThing::Pointer(thing).GetId() + 1;
  breakpoints->AddSmartpointerBreakpoint(next);
  // This breakpoint also asks for otherThing's object. The pointer that receives the id next + 1
  // holds thing's object, so it must pass without a hit.
  breakpoints->AddSmartpointerBreakpoint(next + 1, otherThing.GetPointer());
  EXPECT_TRUE(breakpoints->BreakAtSmartpointer(next));
  EXPECT_EQ(breakpoints->GetSmartPointerBreakpoints(), QList<unsigned int>({ next, next + 1 }));
  {
    TracedThing::Pointer hit = thing;    // created and destroyed: two hits
    TracedThing::Pointer missed = thing; // its breakpoint is for the other object
    // Checks the predicted id first, since the hits counted below would mean nothing if another
    // pointer had taken it.
    ASSERT_EQ(hit.GetId(), next);
  }
  const auto hits = log.Find("Breakpoint: smart pointer", lumlog::Warning);
  // Stops the test unless there are two entries, because hits[0] is read next.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].text, QStringLiteral("Breakpoint: smart pointer %1 created").arg(next));
  breakpoints->RemoveSmartpointerBreakpoint(next);
  breakpoints->RemoveSmartpointerBreakpoint(next + 1);
  EXPECT_FALSE(breakpoints->BreakAtSmartpointer(next));

  log.Clear();
  // The id is fetched while the object lives; after otherThing is cleared there is nothing left to
  // ask.
  const unsigned int traceId = otherThing->GetTraceId();
  breakpoints->AddObjectBreakpoint(traceId);
  EXPECT_TRUE(breakpoints->BreakAtObject(traceId));
  otherThing = nullptr;
  EXPECT_EQ(log.Count(QStringLiteral("Breakpoint: object with trace id %1 destroyed").arg(traceId)), 1);
  breakpoints->RemoveObjectBreakpoint(traceId);
}

TEST(DebugUtil, ManyThreadsMakeAndDropObjectsWhileOthersReadAndListen)
{
  // Taken before any thread starts. The last check expects one object more, `shared`, so all 4 *
  // 2000 * 2 = 16000 objects made by the workers must have left the registry.
  const int before = sylv::DebugUtil::GetRegisteredObjects().size();
  TracedThing::Pointer shared = TracedThing::New();
  std::atomic<bool> done{ false };

  // What the object browser does meanwhile on its thread: read every live object, mark a class,
  // listen and stop listening.
  std::thread reader([&done] {
    // Watches nothing, so calls that arrive from the worker threads compare their object with null
    // and leave `heard`, which has no lock, untouched.
    RecordingListener listener;
    QString text;
    while (!done.load())
    {
      sylv::DebugUtil::AddObjectListener(&listener);
      // The list is a snapshot: a worker may destroy an object before its turn comes, so the loop
      // only passes the address on and dereferences nothing itself.
      for (const sylv::Object * object : sylv::DebugUtil::GetRegisteredObjects())
      {
        sylv::DebugUtil::GetClassNameOf(object);
        sylv::DebugUtil::GetReferenceCountOf(object);
        sylv::DebugUtil::GetSmartPointerIDs(object, {});
        text.clear();
        sylv::DebugUtil::PrintObject(object, QDebug(&text));
      }
      sylv::DebugUtil::TraceClass("TracedOther");
      sylv::DebugUtil::GetObjectSummary();
      sylv::DebugUtil::StopTracing(QStringLiteral("TracedOther"));
      sylv::DebugUtil::RemoveObjectListener(&listener);
    }
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
  {
    // Captured by value, so each thread's closure holds a pointer of its own to the shared object.
    // These must be gone before the check for a single pointer below can hold.
    threads.emplace_back([shared] {
      for (int i = 0; i < 2000; ++i)
      {
        TracedThing::Pointer own = TracedThing::New();
        TracedOther::Pointer other = TracedOther::New();
        TracedThing::Pointer copy = shared;
      }
    });
  }
  for (std::thread & thread : threads)
  {
    thread.join();
  }
  // Set only after the workers have been joined, so the reader keeps going for as long as they
  // run. It is joined in turn before the checks because it marks TracedOther in every round.
  done = true;
  reader.join();
  EXPECT_EQ(sylv::DebugUtil::GetSmartPointerIDs(shared.GetPointer(), {}).size(), 1);
  EXPECT_EQ(sylv::DebugUtil::GetRegisteredObjects().size(), before + 1);
  EXPECT_FALSE(sylv::DebugUtil::IsTraced(QStringLiteral("TracedOther")));
}

namespace
{

/** Waits in its destructor until the test lets it go on: an object that another thread is
 *  destroying, its count at zero, still registered. */
class SlowToDie : public sylv::Object
{
public:
  sylvObjectMacro(SlowToDie) sylvNewMacro(SlowToDie)

    ~SlowToDie() override
  {
    // Tells the test that destruction has begun. The destructor of Object, which takes the object
    // out of the registry, runs only after this one returns, so the object stays registered during
    // the wait.
    entered.set_value();
    // Waiting on a shared_future without a state is undefined, so the test has to set `release`
    // before the last pointer lets go.
    release.wait();
  }
  std::promise<void> entered;
  std::shared_future<void> release;
};

} // namespace

// Covers both ends of an object's life: before its first smart pointer, and after its count has
// reached zero on another thread.
TEST(DebugUtil, ObjectsOfAnotherThreadAreReadOnlyWhenWhole)
{
  // Made there and held by no smart pointer yet: it may still be under construction.
  TracedThing * unheld = nullptr;
  // Joined at once, so the constructor has finished by now; the registry is still expected to
  // treat the object as unfinished until a smart pointer holds it.
  std::thread([&unheld] { unheld = new TracedThing; }).join();
  const QString unknown = sylv::DebugUtil::GetClassNameOf(unheld);
  EXPECT_TRUE(unknown.isEmpty());
  // An empty name that is not null means registered but not yet readable, whereas an unregistered
  // address gives a null string.
  EXPECT_FALSE(unknown.isNull()); // registered
  QString unheldText;
  EXPECT_FALSE(sylv::DebugUtil::PrintObject(unheld, QDebug(&unheldText)));
  // The first smart pointer makes the object readable, so the same two queries now succeed; it
  // also deletes the object at the end of the test.
  TracedThing::Pointer held(unheld);
  EXPECT_EQ(sylv::DebugUtil::GetClassNameOf(unheld), "TracedThing");
  EXPECT_TRUE(sylv::DebugUtil::PrintObject(unheld, QDebug(&unheldText)));

  // Being destroyed there: printing it would read it while that thread frees it.
  std::promise<void> release;
  SlowToDie::Pointer object = SlowToDie::New();
  object->release = release.get_future().share();
  // Fetched before the dropper starts, because the promise is a member of the object that thread
  // destroys.
  std::future<void> entered = object->entered.get_future();
  const sylv::Object * dying = object.GetPointer();
  // Captures `object` by reference, so this thread must leave that variable alone until the join.
  std::thread dropper([&object] { object = nullptr; });
  // Once this is ready the destructor is running and stays blocked until release.set_value, which
  // gives the checks below a fixed state to look at.
  ASSERT_EQ(entered.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  QString text;
  EXPECT_FALSE(sylv::DebugUtil::PrintObject(dying, QDebug(&text)));
  EXPECT_TRUE(text.isEmpty());
  // The name can still be given during destruction, although printing is refused.
  EXPECT_EQ(sylv::DebugUtil::GetClassNameOf(dying), "SlowToDie");
  release.set_value();
  // The join makes sure that the destructor of Object has run too, so the null name below does not
  // depend on timing.
  dropper.join();
  EXPECT_TRUE(sylv::DebugUtil::GetClassNameOf(dying).isNull());
}
