// The server's expiry cookie: the expiry date, the warning before the session runs out, the
// time-out, renewal, and cookies the session cannot read.
#include "XnatSessionFixture.h"

#include <QSignalSpy>
#include <QTimer>

using tarvic::testing::XnatLoggedRequest;
using xnattest::FailureOf;

namespace
{

class XnatSessionExpiry : public xnattest::XnatSessionTest
{
protected:
  /** The session's time-out timer. */
  QTimer * Timer() { return session.findChild<QTimer *>(); }

  /** Records aboutToTimeOut and timedOut in the order they come. */
  QStringList & Record()
  {
    QObject::connect(&session, &zorbXnatSession::aboutToTimeOut, [this] { emitted << QStringLiteral("about"); });
    QObject::connect(&session, &zorbXnatSession::timedOut, [this] { emitted << QStringLiteral("timedOut"); });
    return emitted;
  }

  QStringList emitted;
};

struct Validity
{
  int validityMs;
  const char * cookieForm;
  int warningMs;
};

TEST_F(XnatSessionExpiry, TheCookieGivesTheExpiryAndTheWarningInterval)
{
  const Validity cases[] = {
    { 15 * 60000, "quoted", 14 * 60000 },
    { 30 * 60000, "quoted", 29 * 60000 },
    { 30 * 60000, "unquoted", 29 * 60000 },
    { 100000, "quoted", 50000 }, // shorter than two minutes: the warning comes halfway
  };
  for (const Validity & c : cases)
  {
    SCOPED_TRACE(c.validityMs);
    SCOPED_TRACE(c.cookieForm);
    scope.SetKnobs(QJsonObject{ { "sessionValidityMs", c.validityMs }, { "expirationCookie", c.cookieForm } });
    zorbXnatSession timed(xnattest::ProfileFor(scope));
    QSignalSpy renewed(&timed, &zorbXnatSession::sessionRenewed);
    const QDateTime expected = QDateTime::currentDateTime().addMSecs(c.validityMs);
    timed.open();
    EXPECT_LE(qAbs(timed.expirationDate().secsTo(expected)), 5);
    ASSERT_EQ(renewed.count(), 1);
    EXPECT_EQ(renewed.first().first().toDateTime(), timed.expirationDate());
    QTimer * timer = timed.findChild<QTimer *>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), c.warningMs);
  }
}

TEST_F(XnatSessionExpiry, UnreadableOrMissingCookiesChangeNothing)
{
  Open();
  QSignalSpy renewed(&session, &zorbXnatSession::sessionRenewed);
  const QDateTime expiry = session.expirationDate();
  scope.SetRules(
    { QJsonObject{ { "path", "^/data/auth$" },
                   { "status", 200 },
                   { "body", "" },
                   { "headers", QJsonObject{ { "Set-Cookie", "SESSION_EXPIRATION_TIME=\"1,2,3\"; Path=/" } } } } });
  const QDateTime now = QDateTime::currentDateTime();
  EXPECT_LE(qAbs(session.renew().secsTo(now)), 5);
  EXPECT_EQ(renewed.count(), 0);
  EXPECT_EQ(session.expirationDate(), expiry);
  EXPECT_EQ(Timer()->interval(), 14 * 60000);

  // A server that sends no expiry cookie: no expiry date, and renewals report the current time.
  scope.SetKnobs(QJsonObject{ { "expirationCookie", "none" } });
  zorbXnatSession silent(xnattest::ProfileFor(scope));
  silent.open();
  EXPECT_FALSE(silent.expirationDate().isValid());
  EXPECT_LE(qAbs(silent.renew().secsTo(QDateTime::currentDateTime())), 5);
}

TEST_F(XnatSessionExpiry, RenewalAsksTheServerAndReportsTheNewExpiry)
{
  Open();
  QSignalSpy renewed(&session, &zorbXnatSession::sessionRenewed);
  const QDateTime expiry = session.renew();
  EXPECT_LE(qAbs(expiry.secsTo(QDateTime::currentDateTime().addSecs(15 * 60))), 5);
  ASSERT_EQ(renewed.count(), 1);
  EXPECT_EQ(renewed.first().first().toDateTime(), expiry);
  EXPECT_EQ(session.expirationDate(), QDateTime::fromString(expiry.toString(Qt::ISODate), Qt::ISODate));
  const QList<XnatLoggedRequest> log = scope.RequestLog();
  ASSERT_EQ(log.size(), 1);
  EXPECT_EQ(log.first().path, QStringLiteral("/data/auth"));
  EXPECT_EQ(log.first().Header("Cookie"), QList<QByteArray>{ "JSESSIONID=" + session.sessionId().toLatin1() });
}

TEST_F(XnatSessionExpiry, WithoutRequestsAWarningThenTheTimeOut)
{
  scope.SetKnobs(QJsonObject{ { "sessionValidityMs", 1200 } });
  QStringList & order = Record();
  session.open();
  QSignalSpy timedOut(&session, &zorbXnatSession::timedOut);
  ASSERT_TRUE(timedOut.wait(10000));
  EXPECT_EQ(order, (QStringList{ "about", "timedOut" }));
  EXPECT_FALSE(Timer()->isActive());
  EXPECT_TRUE(session.isOpen()); // the listeners decide what a time-out means
}

TEST_F(XnatSessionExpiry, ARequestAfterTheWarningStartsTheCountAgain)
{
  // On the server the session never runs out by itself: however late the request comes, it is
  // the client's count that it starts again.
  scope.SetKnobs(QJsonObject{ { "sessionValidityMs", 4000 } });
  scope.StopSessionClock();
  QStringList & order = Record();
  session.open();
  QSignalSpy warned(&session, &zorbXnatSession::aboutToTimeOut);
  ASSERT_TRUE(warned.wait(10000));
  session.httpSync(session.httpGet(QStringLiteral("/data/archive/projects")));
  ASSERT_TRUE(warned.wait(10000));
  EXPECT_FALSE(order.contains(QStringLiteral("timedOut"))) << order.join(' ').toStdString();
}

} // namespace
