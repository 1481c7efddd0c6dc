// The session manager against the stand-in server: the login profile and the proxy it builds from
// the preferences, one session registered at a time, opened once, ended on the server when it is
// disposed of or the plug-in stops, and calls that arrive while the server is awaited.
#include "QorvaXnatSessionRegistrar.h"
#include "XnatPluginTesting.h"
#include "org_orva_gui_qt_xnatinterface_Activator.h"
#include "orvaXnatSessionTracker.h"

#include "sylvPlatform.h"
#include "tarvicWatchdog.h"
#include "tarvicWorkbenchTesting.h"
#include "tarvicXnatHeldRequestWatch.h"
#include "zorbException.h"

#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using orva::org_orva_gui_qt_xnatinterface_Activator;
using tarvic::testing::FrameworkRun;
using tarvic::testing::Watchdog;
using tarvic::testing::XnatTestScope;
using xnatplugintest::ConnectionNode;
using Keys = QorvaXnatConnectionPreferences;

namespace
{

using xnatplugintest::CountRequests;


TEST(XnatSessionRegistrar, BuildsTheLoginProfileFromThePreferences)
{
  FrameworkRun run(xnatplugintest::XnatPlugins());
  const struct
  {
    const char * address;
    const char * port;
    const char * url; // of the profile
  } table[] = {
    { "http://xnat.example.org", "", "http://xnat.example.org" }, // the scheme's port
    { "http://xnat.example.org", "8080", "http://xnat.example.org:8080" },
    { "http://xnat.example.org:9000/xnat", "8080", "http://xnat.example.org:8080/xnat" },
    { "https://xnat.example.org:9443", "", "https://xnat.example.org:9443" },
    { "https://xnat.example.org", "none", "https://xnat.example.org" },
  };
  sylv::ICredentialStore & store = *sylv::Platform::GetCredentialStore();
  const sylv::IPreferences::Pointer node = ConnectionNode();
  for (const auto & row : table)
  {
    node->Put(Keys::ServerAddress, row.address);
    node->Put(Keys::Port, row.port);
    // The profile is built anew from the node on each call, so two Put calls are enough to set up
    // a row. Both sides are compared as QUrl, not as text.
    EXPECT_EQ(Keys::LoginProfile(*node, store).serverUrl(), QUrl(row.url)) << row.address << " " << row.port;
  }

  node->Put(Keys::Username, "tarvic");
  node->PutBool(Keys::AllowUnencryptedConnection, true);
  node->Put(Keys::CaCertificates, "/etc/xnat-ca.pem");
  // The password goes through WriteSecret and not through Put, which is why LoginProfile takes the
  // store as well as the node. Its colon must come back unchanged, although a colon also separates
  // user and password in many notations.
  Keys::WriteSecret(*node, store, Keys::Password, "Pa55:w0rd");
  const zorbXnatLoginProfile profile = Keys::LoginProfile(*node, store);
  EXPECT_EQ(profile.name(), "Default");
  EXPECT_TRUE(profile.isDefault());
  EXPECT_EQ(profile.userName(), "tarvic");
  EXPECT_EQ(profile.password(), "Pa55:w0rd");
  EXPECT_TRUE(profile.allowUnencryptedConnection());
  EXPECT_EQ(profile.caBundle(), "/etc/xnat-ca.pem");
  // The key is removed, not set to false, so that the check covers the default for a missing
  // entry.
  node->Remove(Keys::AllowUnencryptedConnection);
  EXPECT_FALSE(Keys::LoginProfile(*node, store).allowUnencryptedConnection()); // off unless switched on
}

// The rows cover three rules. User and password count only as a pair, so one without the other
// gives a proxy with neither. A port that is empty or out of range becomes 0. An address written
// as a URL is cut down to its host, and the stored port wins over the one in it (3128, not 8000).
TEST(XnatSessionRegistrar, BuildsTheProxyOnlyFromAStoredProxyAddress)
{
  FrameworkRun run(xnatplugintest::XnatPlugins());
  const struct
  {
    const char * address;
    const char * port;
    const char * user;
    const char * password;
    bool used;
    const char * host;
    quint16 expectedPort;
    const char * expectedUser;
    const char * expectedPassword;
  } table[] = {
    // "Use Network Proxy" is on in every row: only the address decides.
    { "", "3128", "proxyuser", "proxypass", false, "", 0, "", "" },
    { "proxy.example.org", "3128", "proxyuser", "proxypass", true, "proxy.example.org", 3128, "proxyuser", "proxypass" },
    { "proxy.example.org", "3128", "proxyuser", "", true, "proxy.example.org", 3128, "", "" },
    { "proxy.example.org", "3128", "", "proxypass", true, "proxy.example.org", 3128, "", "" },
    { "proxy.example.org", "", "", "", true, "proxy.example.org", 0, "", "" },
    { "proxy.example.org", "70000", "", "", true, "proxy.example.org", 0, "", "" },
    { "http://proxy.example.org:8000", "3128", "", "", true, "proxy.example.org", 3128, "", "" },
  };
  sylv::ICredentialStore & store = *sylv::Platform::GetCredentialStore();
  const sylv::IPreferences::Pointer node = ConnectionNode();
  node->PutBool(Keys::UseNetworkProxy, true);
  for (const auto & row : table)
  {
    node->Put(Keys::ProxyServerAddress, row.address);
    node->Put(Keys::ProxyPort, row.port);
    node->Put(Keys::ProxyUsername, row.user);
    // All four entries are written for each row, the empty ones too, so that nothing is left from
    // the row before: the third row expects no password although the second one stored
    // "proxypass".
    Keys::WriteSecret(*node, store, Keys::ProxyPassword, row.password);
    const std::optional<QNetworkProxy> proxy = Keys::Proxy(*node, store);
    // An assertion, because the checks below need to know that presence is as expected. In the
    // first row there is no proxy, and its expected host, port and user are not looked at.
    ASSERT_EQ(proxy.has_value(), row.used) << row.address;
    if (proxy)
    {
      EXPECT_EQ(proxy->type(), QNetworkProxy::HttpProxy);
      EXPECT_EQ(proxy->hostName(), row.host) << row.address;
      // A port of 70000 does not fit the 16 bits of a port number. Plain truncation would give
      // 4464 (70000 - 65536), so the expected 0 also shows that the text is range-checked.
      EXPECT_EQ(proxy->port(), row.expectedPort) << row.address << " " << row.port;
      EXPECT_EQ(proxy->user(), row.expectedUser) << row.user << " " << row.password;
      EXPECT_EQ(proxy->password(), row.expectedPassword) << row.user << " " << row.password;
    }
  }
}

TEST(XnatSessionRegistrar, TheSessionsRequestsGoThroughTheStoredProxy)
{
  Watchdog watchdog;
  FrameworkRun run(xnatplugintest::XnatPlugins());
  XnatTestScope scope;
  xnatplugintest::StoreConnection(scope, XnatTestScope::Password());

  // A proxy that notes the first line of each request and refuses it.
  QTcpServer proxy;
  // Port 0 lets the system pick a free port, which is read back with serverPort() when the
  // preference is stored.
  ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost, 0));
  QStringList requestLines;
  QObject::connect(&proxy, &QTcpServer::newConnection, [&] {
    QTcpSocket * socket = proxy.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, [socket, &requestLines] {
      // readyRead may come several times for one request, and with only part of a line. Nothing is
      // read before a whole line is there, and the property makes sure that a socket is noted and
      // answered once.
      if (socket->canReadLine() && socket->property("answered").isNull())
      {
        socket->setProperty("answered", true);
        requestLines << QString::fromLatin1(socket->readLine()).trimmed();
        socket->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
      }
    });
  });
  const sylv::IPreferences::Pointer node = ConnectionNode();
  node->Put(Keys::ProxyServerAddress, "127.0.0.1");
  node->Put(Keys::ProxyPort, QString::number(proxy.serverPort()));

  QorvaXnatSessionRegistrar & registrar = QorvaXnatSessionRegistrar::Instance();
  registrar.RegisterNewSession();
  // The proxy lives in this thread and answers from its event loop, so the refusal can arrive only
  // because opening the session lets events run while it waits. The 502 then surfaces as an
  // exception.
  EXPECT_THROW(registrar.OpenRegisteredSession(), zorbException);
  registrar.DisposeSession();
  ASSERT_FALSE(requestLines.isEmpty());
  // A proxy is sent the whole URL; the login asks for JSON like every plain GET.
  EXPECT_TRUE(requestLines.first().startsWith("GET " + scope.Url() + "/data/JSESSION"))
    << requestLines.first().toStdString();
  EXPECT_TRUE(requestLines.first().endsWith(" HTTP/1.1"));
  EXPECT_EQ(CountRequests(scope, "GET", "/data/JSESSION"), 0);
}

TEST(XnatSessionRegistrar, KeepsOneSessionOpensItOnceAndEndsItWhenDisposingOfIt)
{
  Watchdog watchdog;
  FrameworkRun run(xnatplugintest::XnatPlugins());
  XnatTestScope scope;
  xnatplugintest::StoreConnection(scope, XnatTestScope::Password());
  nub::ModuleContext * context = org_orva_gui_qt_xnatinterface_Activator::GetXnatModuleContext();
  const QString serviceId = QStringLiteral("org.orva.services.XnatSession");
  EXPECT_FALSE(context->GetServiceReference(serviceId));

  QorvaXnatSessionRegistrar & registrar = QorvaXnatSessionRegistrar::Instance();
  registrar.RegisterNewSession();
  // A QPointer becomes null when its object is deleted, so the later checks can tell that the
  // session is gone without touching freed memory.
  QPointer<zorbXnatSession> session = QorvaXnatSessionRegistrar::FindRegisteredSession();
  ASSERT_TRUE(session);
  EXPECT_EQ(context->GetService(context->GetServiceReference(serviceId)), session.data());
  EXPECT_FALSE(session->isOpen()); // registering does not open
  EXPECT_EQ(session->url(), QUrl(scope.Url()));
  EXPECT_EQ(session->userName(), XnatTestScope::User());

  registrar.OpenRegisteredSession();
  registrar.OpenRegisteredSession(); // open already: no second login
  EXPECT_TRUE(session->isOpen());
  // Counted on the server after both calls, so a second login would show here even if the session
  // object hid it.
  EXPECT_EQ(CountRequests(scope, "GET", "/data/JSESSION"), 1);
  EXPECT_EQ(scope.SessionCount(), 1);

  // A second registration replaces the first: never two sessions.
  registrar.RegisterNewSession();
  // Registering again deletes the old session and ends it on the server. The count falls to 0, not
  // 1, because the new session is registered but not opened yet.
  EXPECT_FALSE(session);
  EXPECT_EQ(context->GetServiceReferences(serviceId).size(), 1u);
  EXPECT_EQ(scope.SessionCount(), 0);

  session = QorvaXnatSessionRegistrar::FindRegisteredSession();
  registrar.OpenRegisteredSession();
  registrar.DisposeSession();
  EXPECT_FALSE(session); // deleted
  EXPECT_FALSE(context->GetServiceReference(serviceId));
  EXPECT_EQ(scope.SessionCount(), 0); // ended on the server
  // One request for the session that the second registration replaced, one for the session just
  // disposed of.
  EXPECT_EQ(CountRequests(scope, "DELETE", "/data/JSESSION"), 2);
  registrar.DisposeSession(); // none: nothing happens
}

TEST(XnatSessionRegistrar, ATrackerHearsTheSessionOpenAndCloseTwiceBeforeItIsDeleted)
{
  Watchdog watchdog;
  FrameworkRun run(xnatplugintest::XnatPlugins());
  XnatTestScope scope;
  xnatplugintest::StoreConnection(scope, XnatTestScope::Password());
  orva::XnatSessionTracker tracker(org_orva_gui_qt_xnatinterface_Activator::GetXnatModuleContext());
  QPointer<zorbXnatSession> session;
  QStringList heard;
  // Both handlers compare with the QPointer, which is set after registration and before opening.
  // Had the session been deleted before an announcement, the pointer would be null and the
  // "another" or "deleted" text would be recorded instead.
  QObject::connect(&tracker, &orva::XnatSessionTracker::Opened,
                   [&](zorbXnatSession * which) { heard << (which && which == session ? "opened" : "opened another"); });
  QObject::connect(&tracker, &orva::XnatSessionTracker::AboutToBeClosed, [&](zorbXnatSession * which) {
    heard << (which && which == session ? "closing" : "closing a deleted session");
  });
  // Opened before anything is registered, so the tracker has to pick the session up when it
  // appears.
  tracker.Open();

  QorvaXnatSessionRegistrar & registrar = QorvaXnatSessionRegistrar::Instance();
  registrar.RegisterNewSession();
  session = QorvaXnatSessionRegistrar::FindRegisteredSession();
  EXPECT_EQ(tracker.GetService(), session.data());
  registrar.OpenRegisteredSession();
  registrar.DisposeSession();
  // The session's own announcement, then the registry's; the session is deleted after both.
  EXPECT_EQ(heard, (QStringList{ "opened", "closing", "closing" }));
  EXPECT_FALSE(session);
  EXPECT_TRUE(tracker.IsEmpty());
}

// The inner block ends the framework run, and with it the plug-in, without any call to
// DisposeSession. The server scope is declared outside the block, and so before the run, because
// it has to receive the closing request and be asked for its counts afterwards.
TEST(XnatSessionRegistrar, StoppingThePluginEndsAnOpenSession)
{
  Watchdog watchdog;
  XnatTestScope scope;
  QPointer<zorbXnatSession> session;
  {
    FrameworkRun run(xnatplugintest::XnatPlugins());
    xnatplugintest::StoreConnection(scope, XnatTestScope::Password());
    QorvaXnatSessionRegistrar::Instance().RegisterNewSession();
    QorvaXnatSessionRegistrar::Instance().OpenRegisteredSession();
    session = QorvaXnatSessionRegistrar::FindRegisteredSession();
    ASSERT_TRUE(session && session->isOpen());
    EXPECT_EQ(scope.SessionCount(), 1);
  }
  EXPECT_FALSE(session);
  EXPECT_EQ(scope.SessionCount(), 0);
  EXPECT_EQ(CountRequests(scope, "DELETE", "/data/JSESSION"), 1);
}

TEST(XnatSessionRegistrar, CallsArrivingWhileTheServerIsAwaitedDoNotTouchTheWaitingSession)
{
  Watchdog watchdog;
  FrameworkRun run(xnatplugintest::XnatPlugins());
  XnatTestScope scope;
  xnatplugintest::StoreConnection(scope, XnatTestScope::Password());
  // The login cannot finish until the test releases this request, which gives a fixed moment for
  // the nested calls.
  scope.SetRules({ QJsonObject{ { "path", "/data/version$" }, { "hold", true } } });

  QorvaXnatSessionRegistrar & registrar = QorvaXnatSessionRegistrar::Instance();
  registrar.RegisterNewSession();
  QPointer<zorbXnatSession> session = QorvaXnatSessionRegistrar::FindRegisteredSession();
  // While the login waits for the server's version (which the server holds): a second connect, a
  // new registration and a disposal, as a impatient user's clicks would ask for them.
  bool waitingThen = false;
  // The handler runs inside the OpenRegisteredSession call below, while that call waits. The
  // nested open must not log in again, and the nested registration and disposal must not delete
  // the session that the outer call is still using.
  tarvic::testing::XnatHeldRequestWatch held(scope);
  QObject::connect(&held, &tarvic::testing::XnatHeldRequestWatch::Held,
                   [&](const tarvic::testing::XnatLoggedRequest & request) {
                     waitingThen = registrar.IsWaiting();
                     registrar.OpenRegisteredSession();
                     registrar.RegisterNewSession();
                     registrar.DisposeSession();
                     // EXPECT and not ASSERT: a fatal failure would return from the handler before
                     // the release and leave the login waiting.
                     EXPECT_TRUE(session) << "deleted while its login waits";
                     scope.Release(request);
                   });
  registrar.OpenRegisteredSession();
  EXPECT_TRUE(waitingThen);
  // The login finished on the same session; the disposal followed once it returned.
  EXPECT_EQ(CountRequests(scope, "GET", "/data/JSESSION"), 1);
  // By the time the outer call has returned, the postponed disposal is done as well: the session
  // is deleted, none is registered in its place and the server has none open.
  EXPECT_FALSE(session);
  EXPECT_EQ(QorvaXnatSessionRegistrar::FindRegisteredSession(), nullptr);
  EXPECT_EQ(scope.SessionCount(), 0);
}

// The connection is stored with an empty password first, so the plain text in the node is the only
// place where the right one can come from.
TEST(XnatSessionRegistrar, APasswordKeptAsTextInThePreferencesMovesIntoTheStore)
{
  Watchdog watchdog;
  FrameworkRun run(xnatplugintest::XnatPlugins());
  XnatTestScope scope;
  xnatplugintest::StoreConnection(scope, QString());
  const sylv::IPreferences::Pointer node = ConnectionNode();
  node->Put(Keys::Password, XnatTestScope::Password()); // as an older version wrote it
  // Puts the plain text on disk. Without this, the check of preferences.xml at the end could pass
  // although the text had never been written there.
  node->Flush();

  QorvaXnatSessionRegistrar & registrar = QorvaXnatSessionRegistrar::Instance();
  registrar.RegisterNewSession();
  registrar.OpenRegisteredSession();
  // The login works with the old entry, so the move costs the user no failed attempt.
  EXPECT_TRUE(QorvaXnatSessionRegistrar::FindRegisteredSession()->isOpen());
  registrar.DisposeSession();
  EXPECT_FALSE(node->Keys().contains(Keys::Password));
  EXPECT_EQ(sylv::Platform::GetCredentialStore()->ReadSecret(Keys::SecretEntry(*node, Keys::Password)),
            XnatTestScope::Password());
  // The file is read as well as the node, because removing the key in memory alone would leave the
  // password readable on disk.
  QFile file(run.Home() + "/preferences.xml");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains(XnatTestScope::Password().toUtf8()));
  EXPECT_EQ(run.Log().Count(XnatTestScope::Password()), 0);
}

} // namespace
