// Opening and closing a session against the stand-in server: what goes over the wire, what the
// session refuses to send, and what it does with replies that lack what it reads.
#include "XnatSessionFixture.h"
#include "zorbXnatDataModel.h"

#include <QFile>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using tarvic::testing::XnatLoggedRequest;
using tarvic::testing::XnatTestScope;
using xnattest::Failure;
using xnattest::FailureOf;
using xnattest::ProfileFor;

namespace
{

// Follows a session through login, use and close, comparing the server's log with what should have
// been sent. A login asks for a session id with the credentials, then for the version with the
// session cookie, and closing deletes the session on the server. Most tests alter a copy of the
// default profile or script one of the server's replies, then open a session of their own.
// Failures are caught as a class name and a message, and the session count shows whether anything
// was left behind on the server.
QByteArray BasicHeader(const QString & user, const QString & password)
{
  // The text is turned into UTF-8 before Base64, so "a:b" becomes "Basic YTpi". A colon in the
  // password does no harm, as the first one ends the user name.
  return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class XnatSessionLogin : public xnattest::XnatSessionTest
{
};

TEST_F(XnatSessionLogin, CredentialsGoOnceThenTheCookieGoesWithEveryRequest)
{
  // The spies must be connected before open(), which emits both signals.
  QSignalSpy opened(&session, &zorbXnatSession::sessionOpened);
  QSignalSpy renewed(&session, &zorbXnatSession::sessionRenewed);
  const QDateTime before = QDateTime::currentDateTime();
  // Called directly and not through Open(), which would clear the login requests examined below.
  session.open();
  ASSERT_TRUE(session.isOpen());
  EXPECT_EQ(opened.count(), 1);
  EXPECT_EQ(renewed.count(), 1);
  EXPECT_EQ(session.version(), QStringLiteral("1.8.10"));
  // The session lasts 15 minutes, or 900 seconds. The start was noted before the login, so the
  // five seconds allow for the time the login took.
  EXPECT_LE(qAbs(session.expirationDate().secsTo(before.addSecs(15 * 60))), 5);
  ASSERT_NE(session.dataModel(), nullptr);
  EXPECT_EQ(session.dataModel()->property(QStringLiteral("label")), scope.Url());
  EXPECT_EQ(session.dataModel()->session(), &session);

  // httpGet starts the request and httpSync waits for it, so it is in the log before the log is
  // read.
  session.httpSync(session.httpGet(QStringLiteral("/data/archive/projects")));
  session.open(); // open already: nothing is sent, nothing emitted
  EXPECT_EQ(opened.count(), 1);

  const QList<XnatLoggedRequest> log = scope.RequestLog();
  // Session id, version and project list; a fourth entry would mean that the second open() had
  // sent something.
  ASSERT_EQ(log.size(), 3);
  EXPECT_EQ(log.at(0).method, QStringLiteral("GET"));
  EXPECT_EQ(log.at(0).path, QStringLiteral("/data/JSESSION"));
  EXPECT_EQ(log.at(0).Header("Authorization"),
            QList<QByteArray>{ BasicHeader(XnatTestScope::User(), XnatTestScope::Password()) });
  EXPECT_TRUE(log.at(0).Header("Cookie").isEmpty());
  EXPECT_EQ(log.at(0).Header("User-Agent"), QList<QByteArray>{ "Qt" });
  const QByteArray cookie = "JSESSIONID=" + session.sessionId().toLatin1();
  EXPECT_EQ(log.at(1).path, QStringLiteral("/data/version"));
  EXPECT_EQ(log.at(2).path, QStringLiteral("/data/archive/projects"));
  // Starts at 1 because the first request is the one that carries the credentials and has no
  // cookie yet.
  for (int i = 1; i < 3; ++i)
  {
    EXPECT_TRUE(log.at(i).Header("Authorization").isEmpty()) << i;
    EXPECT_EQ(log.at(i).Header("Cookie"), QList<QByteArray>{ cookie }) << i;
  }
}

TEST_F(XnatSessionLogin, CredentialsAreEncodedAsUtf8)
{
  zorbXnatLoginProfile profile = ProfileFor(scope);
  profile.setUserName(QStringLiteral("zo\u00eb"));
  // The characters tell the encodings apart: U+00EB in the user name is the bytes C3 AB in UTF-8
  // but the single byte EB in Latin-1, and the euro sign has no place in Latin-1 at all. The colon
  // checks that a password may contain one.
  profile.setPassword(QStringLiteral("Gr\u00fc\u00dfe:\u20ac1"));
  zorbXnatSession utf8(profile);
  utf8.open();
  EXPECT_TRUE(utf8.isOpen());
  EXPECT_EQ(scope.RequestLog().first().Header("Authorization"),
            QList<QByteArray>{ BasicHeader(profile.userName(), profile.password()) });
}

TEST_F(XnatSessionLogin, ARejectedLoginLeavesTheSessionClosedAndSaysNoPassword)
{
  zorbXnatLoginProfile profile = ProfileFor(scope);
  profile.setPassword(QStringLiteral("wrong-Pa55w0rd"));
  zorbXnatSession rejected(profile);
  QSignalSpy opened(&rejected, &zorbXnatSession::sessionOpened);
  QSignalSpy closing(&rejected, &zorbXnatSession::sessionAboutToBeClosed);
  const Failure failure = FailureOf([&] { rejected.open(); });
  EXPECT_EQ(failure.name, QStringLiteral("zorbXnatAuthenticationException"));
  // Only the start is fixed; the details of the failed request follow the brace.
  EXPECT_TRUE(failure.message.startsWith(QStringLiteral("Could not get a session id. {"))) << failure.message.toStdString();
  EXPECT_FALSE(failure.message.contains(QStringLiteral("wrong-Pa55w0rd")));
  EXPECT_FALSE(rejected.isOpen());
  // Counts can't be negative, so a sum of zero means that neither signal came. A session that
  // never opened must not announce its closing either.
  EXPECT_EQ(opened.count() + closing.count(), 0);
  // One request means that the login wasn't tried again and the version wasn't asked for.
  EXPECT_EQ(scope.RequestLog().size(), 1);
}

TEST_F(XnatSessionLogin, CallsOnAClosedSessionSendNothing)
{
  // Wrapping the calls in std::function lets calls with different return types share one table;
  // their results are dropped.
  const std::function<void()> calls[] = {
    [&] { session.httpGet(xnattest::P1); },
    [&] { session.httpPut(xnattest::P1); },
    [&] { session.httpSync(QUuid::createUuid()); },
    [&] { session.httpResults(QUuid::createUuid(), QStringLiteral("xnat:projectData")); },
    [&] { session.renew(); },
    [&] { session.dataModel(); },
    [&] { session.expirationDate(); },
  };
  int call = 0;
  for (const auto & closedCall : calls)
  {
    const Failure failure = FailureOf(closedCall);
    EXPECT_EQ(failure.name, QStringLiteral("zorbXnatInvalidSessionException")) << call;
    EXPECT_EQ(failure.message, QStringLiteral("Session closed.")) << call;
    ++call;
  }
  EXPECT_TRUE(scope.RequestLog().isEmpty());
  // Unlike the calls above, version() doesn't throw on a closed session but returns a null string.
  EXPECT_TRUE(session.version().isNull());
}

TEST_F(XnatSessionLogin, CloseEndsTheServerSessionAndTheNextOpenLogsInAfresh)
{
  Open();
  // Copied now, because close() empties the session's own id.
  const QString first = session.sessionId();
  EXPECT_EQ(scope.SessionCount(), 1);
  bool modelDuringClose = false;
  // The lambda below holds a reference to a local variable, while the session outlives this
  // function and announces its closing once more when the fixture is destroyed. The connection
  // ends with this object, so the lambda can't run then.
  QObject listener; // goes with this test's locals
  QObject::connect(&session, &zorbXnatSession::sessionAboutToBeClosed, &listener,
                   [&] { modelDuringClose = session.dataModel() != nullptr; });
  session.close();
  // The signal comes while the session is still usable: dataModel() would throw if the session
  // were closed first.
  EXPECT_TRUE(modelDuringClose);
  EXPECT_FALSE(session.isOpen());
  EXPECT_TRUE(session.sessionId().isEmpty());
  EXPECT_TRUE(session.version().isNull());
  EXPECT_EQ(scope.SessionCount(), 0);
  EXPECT_FALSE(session.findChild<QTimer *>()->isActive()); // a closed session warns of nothing
  QList<XnatLoggedRequest> log = scope.RequestLog();
  ASSERT_EQ(log.size(), 1);
  EXPECT_EQ(log.at(0).method, QStringLiteral("DELETE"));
  EXPECT_EQ(log.at(0).path, QStringLiteral("/data/JSESSION"));
  EXPECT_EQ(log.at(0).Header("Cookie"), QList<QByteArray>{ "JSESSIONID=" + first.toLatin1() });
  session.close(); // closed already: nothing more

  scope.ClearRequestLog();
  session.open();
  EXPECT_NE(session.sessionId(), first);
  log = scope.RequestLog();
  ASSERT_GE(log.size(), 1);
  // The old session id isn't tried again: the first request carries the credentials and no cookie.
  EXPECT_FALSE(log.at(0).Header("Authorization").isEmpty());
  EXPECT_TRUE(log.at(0).Header("Cookie").isEmpty());

  // Deleting an open session closes it the same way.
  auto other = std::make_unique<zorbXnatSession>(ProfileFor(scope));
  other->open();
  QSignalSpy closing(other.get(), &zorbXnatSession::sessionAboutToBeClosed);
  // The fixture's session, opened again above, and this one.
  EXPECT_EQ(scope.SessionCount(), 2);
  other.reset();
  // The destructor goes through the same closing steps, so listeners hear of it before the object
  // is gone.
  EXPECT_EQ(closing.count(), 1);
  EXPECT_EQ(scope.SessionCount(), 1);
}

// One scripted reply that breaks the login, and the exception it must lead to.
struct HalfLogin
{
  const char * what;
  QJsonObject rule;
  QString name;
  QString message; // the start of it
};

TEST_F(XnatSessionLogin, HalfALoginIsNoSession)
{
  // The first two cases fail after the server has handed out a session id, the others on the id
  // itself. In "A1; Path=/x" the semicolon would end the cookie's value, so such a reply can't be
  // used as an id.
  const HalfLogin cases[] = {
    { "version fails",
      { { "path", "^/data/version$" }, { "status", 500 } },
      "zorbRuntimeException",
      "Retrieving session properties failed. {" },
    { "empty version",
      { { "path", "^/data/version$" }, { "status", 200 }, { "body", "" } },
      "zorbXnatProtocolFailureException",
      "No version information available." },
    { "empty session id",
      { { "path", "^/data/JSESSION$" }, { "status", 200 }, { "body", "" } },
      "zorbXnatProtocolFailureException",
      "Could not get a session id. The server sent none." },
    { "session id no cookie can hold",
      { { "path", "^/data/JSESSION$" }, { "status", 200 }, { "body", "A1; Path=/x" } },
      "zorbXnatProtocolFailureException",
      "Could not get a session id. The server's reply is no session id." },
    { "html page",
      { { "path", "^/data/JSESSION$" }, { "status", 200 }, { "body", "<html>Maintenance</html>" } },
      "zorbXnatProtocolFailureException",
      "Could not get a session id. Bad data: <html>Maintenance" },
  };
  for (const HalfLogin & c : cases)
  {
    SCOPED_TRACE(c.what);
    scope.SetRules({ c.rule });
    // A new session for each case, so no state from an earlier failure can help or hinder the
    // login.
    zorbXnatSession half(ProfileFor(scope));
    QSignalSpy opened(&half, &zorbXnatSession::sessionOpened);
    const Failure failure = FailureOf([&] { half.open(); });
    EXPECT_EQ(failure.name, c.name);
    EXPECT_TRUE(failure.message.startsWith(c.message)) << failure.message.toStdString();
    EXPECT_FALSE(half.isOpen());
    EXPECT_TRUE(half.version().isNull());
    EXPECT_EQ(opened.count(), 0);
    // Checked while `half` still exists, so it is the failed open() that ended the server's
    // session and not the destructor.
    EXPECT_EQ(scope.SessionCount(), 0); // a login that got a session id ended it again
  }
  // Without rules the same server takes a login, which shows that the failures came from the
  // scripted replies.
  scope.SetRules({});
  session.open();
  EXPECT_TRUE(session.isOpen());
}

TEST_F(XnatSessionLogin, PlainHttpGoesOnlyToThisMachineUnlessTheProfileAllowsIt)
{
  // The stand-in server also serves as an HTTP proxy, so a request for a name that is no loopback
  // address still reaches it, and its log shows what would have left this machine.
  QUrl remote(scope.Url());
  remote.setHost(QStringLiteral("xnat.example.org"));
  zorbXnatLoginProfile profile = ProfileFor(scope);
  profile.setServerUrl(remote);
  // Points at the server's own HTTP port. It must be set on a session before open(), or the
  // request would go looking for the remote host itself.
  const QNetworkProxy proxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(scope.Server().HttpPort()));

  zorbXnatSession refused(profile);
  refused.setHttpNetworkProxy(proxy);
  const Failure failure = FailureOf([&] { refused.open(); });
  EXPECT_EQ(failure.name, QStringLiteral("zorbXnatException"));
  EXPECT_TRUE(failure.message.startsWith(QStringLiteral("Refusing to send the credentials unencrypted to xnat.example.org")))
    << failure.message.toStdString();
  // The refusal comes before anything is sent, so not even the proxy sees a request.
  EXPECT_TRUE(scope.RequestLog().isEmpty());

  profile.setAllowUnencryptedConnection(true);
  zorbXnatSession allowed(profile);
  allowed.setHttpNetworkProxy(proxy);
  allowed.open();
  EXPECT_TRUE(allowed.isOpen());
  ASSERT_FALSE(scope.RequestLog().isEmpty());
  EXPECT_EQ(scope.RequestLog().first().path, QStringLiteral("/data/JSESSION"));

  // Unencrypted connections are still allowed in this profile, so the refusal can only be about
  // the scheme.
  profile.setServerUrl(QUrl(QStringLiteral("ftp://127.0.0.1/xnat")));
  zorbXnatSession notHttp(profile);
  EXPECT_EQ(FailureOf([&] { notHttp.open(); }).message,
            QStringLiteral("The server address \"ftp://127.0.0.1/xnat\" is no http or https address."));
}

TEST_F(XnatSessionLogin, UserInfoInTheServerAddressReachesNoTextAndNoRequest)
{
  QUrl withUserInfo(scope.Url());
  withUserInfo.setUserName(QStringLiteral("eve"));
  withUserInfo.setPassword(QStringLiteral("s3cr3t-info"));
  withUserInfo.setPath(withUserInfo.path() + QLatin1Char('/')); // a trailing slash makes no "//data"
  zorbXnatLoginProfile profile = ProfileFor(scope);
  profile.setServerUrl(withUserInfo);
  // Installed before the session is made, so messages from its constructor are recorded too.
  xnattest::MessageLog messages;
  zorbXnatSession cleaned(profile);
  cleaned.open();
  // The forced error produces a failure message, one of the texts in which the address could show
  // up.
  scope.SetRules({ QJsonObject{ { "path", "^/data/archive/projects$" }, { "status", 500 } } });
  const Failure failure = FailureOf([&] { cleaned.httpSync(cleaned.httpGet(QStringLiteral("/data/archive/projects"))); });
  const QStringList texts = QStringList{ cleaned.url().toString(), cleaned.loginProfile().serverUrl().toString(),
                                         cleaned.dataModel()->property(QStringLiteral("label")), failure.message } +
                            messages.All();
  for (const QString & text : texts)
  {
    EXPECT_FALSE(text.contains(QStringLiteral("s3cr3t"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("eve"))) << text.toStdString();
  }
  // Equal to the plain address: the user info and the trailing slash are both gone.
  EXPECT_EQ(cleaned.url(), QUrl(scope.Url()));
  for (const XnatLoggedRequest & request : scope.RequestLog())
  {
    // Requests after the login have no such header and pass through here without a check. Where
    // there is one, it must hold the profile's credentials and not those from the address.
    for (const QByteArray & authorization : request.Header("Authorization"))
    {
      EXPECT_EQ(authorization, BasicHeader(XnatTestScope::User(), XnatTestScope::Password()));
    }
  }
}

TEST_F(XnatSessionLogin, HttpsWithTheProfilesCaBundle)
{
  zorbXnatLoginProfile profile = ProfileFor(scope);
  profile.setServerUrl(QUrl(scope.TlsUrl()));
  {
    // Without the bundle the server's certificate can't be verified, so the handshake fails and no
    // session comes about.
    zorbXnatSession untrusted(profile);
    const Failure failure = FailureOf([&] { untrusted.open(); });
    EXPECT_EQ(failure.name, QStringLiteral("zorbRuntimeException"));
    EXPECT_TRUE(failure.message.contains(QStringLiteral("SSL"))) << failure.message.toStdString();
    EXPECT_FALSE(untrusted.isOpen());
  }
  profile.setCaBundle(scope.CaBundle());
  zorbXnatSession trusted(profile);
  trusted.open();
  EXPECT_TRUE(trusted.isOpen());
  // The last request is the newest one, and the flag shows that it really came over the encrypted
  // port.
  EXPECT_TRUE(scope.RequestLog().last().tls);

  QTemporaryDir folder;
  QFile empty(folder.filePath(QStringLiteral("empty.pem")));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  // The path is valid but the file holds no certificate.
  profile.setCaBundle(empty.fileName());
  zorbXnatSession noCertificates(profile);
  // The exception class differs from that of the failed handshake above: an empty bundle is an
  // error of its own and isn't treated as if none had been set.
  EXPECT_EQ(FailureOf([&] { noCertificates.open(); }).name, QStringLiteral("zorbXnatException"));
}

} // namespace
