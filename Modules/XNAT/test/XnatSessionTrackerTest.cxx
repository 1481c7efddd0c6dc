// The session tracker follows a real session of the stand-in server through registration,
// opening, closing and unregistration, as the tree browser will hear it.
#include "orvaXnatSessionTracker.h"

#include "nubGetModuleContext.h"
#include "nubModuleContext.h"
#include "tarvicWatchdog.h"
#include "tarvicXnatTestServer.h"

#include <gtest/gtest.h>

#include <memory>

using tarvic::testing::XnatTestScope;

namespace
{

zorbXnatLoginProfile ProfileFor(const XnatTestScope & scope)
{
  zorbXnatLoginProfile profile;
  profile.setServerUrl(QUrl(scope.Url()));
  profile.setUserName(XnatTestScope::User());
  profile.setPassword(XnatTestScope::Password());
  return profile;
}

/** What a tracker's listener heard, in order: "opened" or "closing", and for which session. */
struct Heard
{
  QStringList events;
  QList<zorbXnatSession *> sessions;

  explicit Heard(orva::XnatSessionTracker & tracker)
  {
    QObject::connect(&tracker, &orva::XnatSessionTracker::Opened, [this](zorbXnatSession * session) {
      events << "opened";
      sessions << session;
    });
    QObject::connect(&tracker, &orva::XnatSessionTracker::AboutToBeClosed, [this](zorbXnatSession * session) {
      events << "closing";
      sessions << session;
    });
  }
};

TEST(XnatSessionTracker, FollowsOneSessionFromRegistrationToUnregistration)
{
  tarvic::testing::Watchdog watchdog;
  XnatTestScope scope;
  nub::ModuleContext * context = nub::GetModuleContext();
  orva::XnatSessionTracker tracker(context);
  Heard heard(tracker);
  tracker.Open();

  zorbXnatSession session(ProfileFor(scope));
  nub::ServiceRegistration<zorbXnatSession> registration = context->RegisterService<zorbXnatSession>(&session);
  EXPECT_EQ(tracker.GetService(), &session);
  EXPECT_TRUE(heard.events.isEmpty()); // registered closed: nothing to tell yet

  session.open();
  session.close();
  // Unregistering announces the closing once more (listeners must take it for a session they
  // already let go), with the pointer the tracker took up.
  registration.Unregister();
  EXPECT_EQ(heard.events, (QStringList{ "opened", "closing", "closing" }));
  EXPECT_EQ(heard.sessions, (QList<zorbXnatSession *>{ &session, &session, &session }));
  EXPECT_TRUE(tracker.IsEmpty());

  // A session whose service has gone is no longer followed.
  session.open();
  session.close();
  EXPECT_EQ(heard.events.size(), 3);
}

TEST(XnatSessionTracker, ASessionOpenAlreadyIsAnnouncedBeforeOpenReturns)
{
  tarvic::testing::Watchdog watchdog;
  XnatTestScope scope;
  nub::ModuleContext * context = nub::GetModuleContext();
  auto session = std::make_unique<zorbXnatSession>(ProfileFor(scope));
  session->open();
  nub::ServiceRegistration<zorbXnatSession> registration = context->RegisterService<zorbXnatSession>(session.get());

  auto tracker = std::make_unique<orva::XnatSessionTracker>(context);
  Heard heard(*tracker);
  tracker->Open();
  EXPECT_EQ(heard.events, QStringList{ "opened" });
  EXPECT_EQ(heard.sessions, QList<zorbXnatSession *>{ session.get() });

  // Ending the tracking lets the session go as if it closed; the session itself stays open.
  tracker.reset();
  EXPECT_EQ(heard.events, (QStringList{ "opened", "closing" }));
  EXPECT_TRUE(session->isOpen());
  registration.Unregister();
}

} // namespace
