/*
 * Checks that trackers report services that were registered before they opened, and those that
 * come, change and go afterwards, through both the module and the plug-in face of the registry.
 * The tests register local objects, let the tracker's hooks run, then look at tracked objects, use
 * counts and the tracking count. Two of them share the module context, so they unregister their
 * services before the local objects go out of scope.
 */
#include "TestServices.h"

#include "nubGetModuleContext.h"
#include "nubServiceRegistry.h"
#include "nubServiceTracker.h"
#include "zorbServiceTracker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

// A tracker that follows sessions the way the workbench's session tracker does: it overrides the
// hooks and reports what it sees.
class SessionTracker : public nub::ServiceTracker<Session>
{
public:
  explicit SessionTracker(nub::ModuleContext * context)
    : nub::ServiceTracker<Session>(context)
  {
  }
  // Closing here lets the overridden RemovedService run while this class and its `events` still
  // exist; during the base destructor, virtual calls no longer reach it.
  ~SessionTracker() override { Close(); }

  Session * AddingService(const nub::ServiceReference<Session> & reference) override
  {
    // Counts one use for the module context, which RemovedService gives back.
    Session * session = GetContext()->GetService(reference);
    events.push_back(session->open ? "added open" : "added");
    return session;
  }
  void ModifiedService(const nub::ServiceReference<Session> &, Session *) override { events.push_back("modified"); }
  void RemovedService(const nub::ServiceReference<Session> & reference, Session * session) override
  {
    events.push_back(session ? "removed" : "removed null");
    GetContext()->UngetService(reference);
  }

  std::vector<std::string> events;
};

TEST(ServiceTrackers, ModuleTrackerSeesServicesThatWereThereAndThatComeChangeAndGo)
{
  nub::ModuleContext * context = nub::GetModuleContext();
  Session before;
  before.open = true;
  nub::ServiceRegistration<Session> first = context->RegisterService<Session>(&before);

  SessionTracker tracker(context);
  EXPECT_EQ(tracker.GetTrackingCount(), -1);
  tracker.Open();
  EXPECT_EQ(tracker.events, (std::vector<std::string>{ "added open" })); // during Open
  EXPECT_EQ(tracker.GetService(), &before);

  Session later;
  nub::ServiceRegistration<Session> second = context->RegisterService<Session>(&later);
  second.SetProperties({ { QStringLiteral("name"), QStringLiteral("later") } });
  EXPECT_EQ(tracker.Size(), 2);
  EXPECT_EQ(tracker.GetServices(), (std::vector<Session *>{ &before, &later }));

  first.Unregister();
  EXPECT_EQ(tracker.events, (std::vector<std::string>{ "added open", "added", "modified", "removed" }));
  EXPECT_EQ(tracker.GetService(), &later);
  // One step for each event since Open: two adds, one modification and one removal make 4.
  EXPECT_EQ(tracker.GetTrackingCount(), 4);

  tracker.Close();
  EXPECT_EQ(tracker.events.back(), "removed");
  EXPECT_TRUE(tracker.IsEmpty());
  // The second service is still registered here, so the count of 0 comes from RemovedService
  // giving its use back during Close.
  EXPECT_EQ(nub::ServiceRegistry::Instance().UseCount(second.GetReference(), context), 0);

  // A closed tracker hears nothing more.
  second.Unregister();
  // Four events plus the removal made by Close give 5; a tracker still listening would have added
  // a sixth.
  EXPECT_EQ(tracker.events.size(), 5u);
}

TEST(ServiceTrackers, PluginTrackerWithDefaultsGetsAndReleasesTheServices)
{
  zorbPluginContext context(QStringLiteral("org.tarvic.test.tracking"), QString(), zorbDictionary());
  // Without a customizer, the default addingService gets the object as an IGreeter* through
  // `context`, and removedService gives it back there.
  zorbServiceTracker<IGreeter> tracker(&context);
  tracker.open();
  EXPECT_TRUE(tracker.isEmpty());
  EXPECT_EQ(tracker.getService(), nullptr);

  Greeter greeter(QStringLiteral("tracked"));
  zorbServiceRegistration registration = context.registerService<IGreeter>(&greeter);
  ASSERT_EQ(tracker.size(), 1);
  EXPECT_EQ(tracker.getService()->Greet(), QStringLiteral("tracked"));
  EXPECT_EQ(tracker.getServiceReference(), registration.getReference());
  EXPECT_EQ(nub::ServiceRegistry::Instance().UseCount(registration.getReference().base(), &context), 1);

  registration.unregister();
  EXPECT_TRUE(tracker.isEmpty());
  EXPECT_EQ(tracker.getTrackingCount(), 2);
}

TEST(ServiceTrackers, WaitForServiceReturnsWhenAnotherThreadRegistersOne)
{
  nub::ModuleContext * context = nub::GetModuleContext();
  nub::ServiceTracker<ICounter> tracker(context);
  tracker.Open();
  Counter counter;
  nub::ServiceRegistration<ICounter> registration;
  std::thread registering([&] { registration = context->RegisterService<ICounter>(&counter); });
  ICounter * found = tracker.WaitForService(5000);
  // The other thread assigns `registration`, and the wait may return before that assignment is
  // done, so the join has to come before Unregister.
  registering.join();
  EXPECT_EQ(found, static_cast<ICounter *>(&counter));
  EXPECT_EQ(tracker.WaitForService(1), static_cast<ICounter *>(&counter));
  registration.Unregister();
}

} // namespace
