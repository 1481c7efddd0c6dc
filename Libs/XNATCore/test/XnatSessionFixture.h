#ifndef XnatSessionFixture_h
#define XnatSessionFixture_h

#include "tarvicXnatTestServer.h"
#include "zorbException.h"
#include "zorbXnatLoginProfile.h"
#include "zorbXnatSession.h"

#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace xnattest
{

/** Ends the test program when a test runs longer than its limit (a wait on the network that never
 *  ends), naming the test, instead of leaving the run to CTest's time-out. */
class Watchdog
{
public:
  explicit Watchdog(int seconds = 20)
    : m_Thread([this, seconds] {
      std::unique_lock<std::mutex> lock(m_Mutex);
      if (!m_Done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_Finished; }))
      {
        const ::testing::TestInfo * test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "Watchdog: %s.%s still waits after %d s\n", test ? test->test_suite_name() : "?",
                     test ? test->name() : "?", seconds);
        std::fflush(stderr);
        std::_Exit(3);
      }
    })
  {
  }

  ~Watchdog()
  {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Finished = true;
    }
    m_Done.notify_all();
    m_Thread.join();
  }

private:
  std::mutex m_Mutex;
  std::condition_variable m_Done;
  bool m_Finished = false;
  std::thread m_Thread;
};

/** The warnings and debug lines written through Qt's message logger while it lives. */
class MessageLog
{
public:
  MessageLog()
    : m_Previous(qInstallMessageHandler(&MessageLog::Record))
  {
    Current() = this;
  }

  ~MessageLog()
  {
    Current() = nullptr;
    qInstallMessageHandler(m_Previous);
  }

  QStringList Warnings() const { return m_Warnings; }
  QStringList All() const { return m_All; }

private:
  static MessageLog *& Current()
  {
    static MessageLog * current = nullptr;
    return current;
  }

  static void Record(QtMsgType type, const QMessageLogContext &, const QString & message)
  {
    if (MessageLog * log = Current())
    {
      log->m_All << message;
      if (type == QtWarningMsg)
      {
        log->m_Warnings << message;
      }
    }
  }

  QtMessageHandler m_Previous;
  QStringList m_Warnings;
  QStringList m_All;
};

/** The class name and message of what a call threw (empty names when it threw nothing). */
struct Failure
{
  QString name;
  QString message;
};

template <class Call>
Failure FailureOf(Call && call)
{
  try
  {
    call();
  }
  catch (const zorbException & exception)
  {
    return { QString::fromLatin1(exception.name()), exception.message() };
  }
  return {};
}

/** A login profile for the scope's default user. */
inline zorbXnatLoginProfile ProfileFor(const tarvic::testing::XnatTestScope & scope)
{
  zorbXnatLoginProfile profile;
  profile.setName(QStringLiteral("Default"));
  profile.setServerUrl(QUrl(scope.Url()));
  profile.setUserName(tarvic::testing::XnatTestScope::User());
  profile.setPassword(tarvic::testing::XnatTestScope::Password());
  return profile;
}

/** A session on a scope of its own, closed (and ended on the server) before the scope goes. */
class XnatSessionTest : public ::testing::Test
{
protected:
  XnatSessionTest()
    : session(ProfileFor(scope))
  {
  }

  /** Opens the session and clears the request log, so a test sees only its own requests. */
  void Open()
  {
    session.open();
    scope.ClearRequestLog();
  }

  Watchdog watchdog;
  tarvic::testing::XnatTestScope scope;
  zorbXnatSession session;
};

// Paths of the default archive.
inline const QString P1 = QStringLiteral("/data/archive/projects/P1");
inline const QString S01 = P1 + QStringLiteral("/subjects/S01");
inline const QString DICOM = S01 + QStringLiteral("/experiments/S01_MR1/scans/1/resources/DICOM");

} // namespace xnattest

#endif
