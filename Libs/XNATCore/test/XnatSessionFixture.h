#ifndef XnatSessionFixture_h
#define XnatSessionFixture_h

#include "tarvicWatchdog.h"
#include "tarvicXnatTestServer.h"
#include "zorbException.h"
#include "zorbXnatLoginProfile.h"
#include "zorbXnatObject.h"
#include "zorbXnatRequestFailure.h"
#include "zorbXnatSession.h"

#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace xnattest
{

using tarvic::testing::Watchdog;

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
  qFolioFailure request; // what the exception carries of a failed request, as data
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
    return { QString::fromLatin1(exception.name()), exception.message(), zorbXnatRequestFailure::of(exception) };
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

  /** The methods and decoded paths of the requests logged since the log was cleared. */
  QStringList Requests() const
  {
    QStringList requests;
    for (const tarvic::testing::XnatLoggedRequest & request : scope.RequestLog())
    {
      requests << request.method + QLatin1Char(' ') + request.path;
    }
    return requests;
  }

  Watchdog watchdog;
  tarvic::testing::XnatTestScope scope;
  zorbXnatSession session;
};

/** A new object of class T under `parent`, with the id `id`, as a fetch would put it in the tree. */
template <class T>
T * Child(zorbXnatObject * parent, const QString & id)
{
  auto object = new T(parent);
  object->setId(id);
  return object;
}

// Paths of the default archive.
inline const QString P1 = QStringLiteral("/data/archive/projects/P1");
inline const QString S01 = P1 + QStringLiteral("/subjects/S01");
inline const QString MR1 = S01 + QStringLiteral("/experiments/S01_MR1");
inline const QString DICOM = MR1 + QStringLiteral("/scans/1/resources/DICOM");

} // namespace xnattest

#endif
