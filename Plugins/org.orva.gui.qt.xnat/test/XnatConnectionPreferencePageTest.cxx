// The connection page in the preferences dialog: its keys and labels, what it checks as fields
// are finished, what it refuses at OK, the connection test against the stand-in server (plain and
// TLS), and where the passwords go. Pictures of the page go to $TARVIC_SCREENSHOT_DIR when set.
#include "QorvaXnatSessionRegistrar.h"
#include "XnatPluginTesting.h"
#include "orvaDialogRecorder.h"
#include "orvaFileDialogTesting.h"

#include "sylvPlatform.h"
#include "tarvicWatchdog.h"
#include "tarvicWorkbenchTesting.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGroupBox>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using tarvic::testing::FrameworkRun;
using tarvic::testing::Watchdog;
using tarvic::testing::XnatTestScope;
using xnatplugintest::ConnectionNode;
using xnatplugintest::ConnectionPage;
using Keys = QorvaXnatConnectionPreferences;

namespace
{

const QString RedField = QStringLiteral("QLineEdit { background-color: red; }");
const QString WhiteField = QStringLiteral("QLineEdit { background-color: white; }");
const QString InvalidServer = QStringLiteral(
  "Connecting failed:\nInvalid Server Adress\nPossibly due to missing OpenSSL for HTTPS connections");

/** Fills the login fields with a connection to the scope. */
void FillLogin(ConnectionPage & page, const QString & address, const QString & password)
{
  page.Field("inXnatHostAddress")->setText(address);
  page.Field("inXnatUsername")->setText(XnatTestScope::User());
  page.Field("inXnatPassword")->setText(password);
}

/** An address on this machine where nothing listens. */
QString ClosedAddress()
{
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  const quint16 port = server.serverPort();
  server.close();
  return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

TEST(XnatConnectionPreferencePage, KeysAreTheLabelTextsAndAnEmptyNodeLeavesTheSwitchesOff)
{
  FrameworkRun run(xnatplugintest::XnatPlugins());
  ConnectionPage page;
  const struct
  {
    const char * label;
    QString key;
  } table[] = {
    { "xnatHostAddressLabel", Keys::ServerAddress },
    { "xnatPortLabel", Keys::Port },
    { "xnatUsernameLabel", Keys::Username },
    { "xnatPasswortLabel", Keys::Password },
    { "xnatDownloadPathLabel", Keys::DownloadPath },
    { "xnatCaCertificatesLabel", Keys::CaCertificates },
    { "proxyAddressLabel", Keys::ProxyServerAddress },
    { "proxyPortLabel", Keys::ProxyPort },
    { "proxyUsernameLabel", Keys::ProxyUsername },
    { "proxyPasswordLabel", Keys::ProxyPassword },
    { "xnatTimeOutLabel", Keys::TimeOut },
  };
  for (const auto & row : table)
  {
    EXPECT_EQ(page.Label(row.label)->text(), row.key);
  }
  EXPECT_EQ(page.CheckBox("cbUseNetworkProxy")->text(), Keys::UseNetworkProxy);
  EXPECT_EQ(page.CheckBox("cbUseSilentMode")->text(), Keys::SilentMode);
  EXPECT_EQ(page.CheckBox("cbAllowUnencryptedConnection")->text(), Keys::AllowUnencryptedConnection);
  EXPECT_EQ(Keys::NodeName, "org.orva.views.xnat.treebrowser");

  // Nothing stored: both switches off, the proxy group hidden, no warning, passwords masked.
  EXPECT_FALSE(page.CheckBox("cbUseNetworkProxy")->isChecked());
  EXPECT_FALSE(page.CheckBox("cbUseSilentMode")->isChecked());
  EXPECT_FALSE(page.CheckBox("cbAllowUnencryptedConnection")->isChecked());
  EXPECT_TRUE(page.Dialog().findChild<QGroupBox *>("groupBoxProxySettings")->isHidden());
  EXPECT_TRUE(page.Label("xnatUnencryptedWarningLabel")->isHidden());
  EXPECT_EQ(page.Field("inXnatPassword")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(page.Field("inProxyPassword")->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(page.TestButton()->isEnabled());
  // This framework keeps secrets in memory: the page says so.
  EXPECT_FALSE(page.Label("xnatCredentialStoreLabel")->isHidden());
  EXPECT_EQ(page.Label("xnatCredentialStoreLabel")->text(),
            "No credential store is reachable: the passwords are kept for this session only.");
  page.Screenshot("xnat-page-empty");

  page.CheckBox("cbUseNetworkProxy")->setChecked(true);
  EXPECT_FALSE(page.Dialog().findChild<QGroupBox *>("groupBoxProxySettings")->isHidden());
}

TEST(XnatConnectionPreferencePage, OkStoresEveryFieldAndUpdateShowsThemAgain)
{
  FrameworkRun run(xnatplugintest::XnatPlugins());
  {
    ConnectionPage page;
    FillLogin(page, "https://xnat.example.org/xnat", "Pa55:w0rd");
    page.Field("inXnatPort")->setText("8443");
    page.Field("inXnatDownloadPath")->setText(run.Home() + "/");
    page.CheckBox("cbUseNetworkProxy")->setChecked(true);
    page.Field("inProxyAddress")->setText("proxy.example.org");
    page.Field("inProxyPort")->setText("3128");
    page.Field("inProxyUsername")->setText("proxyuser");
    page.Field("inProxyPassword")->setText("proxy secret");
    page.CheckBox("cbUseSilentMode")->setChecked(true);
    page.Field("inXnatTimeOut")->setText("45");
    page.Screenshot("xnat-page-filled");
    ASSERT_TRUE(page.PressOk());
  }
  const sylv::IPreferences::Pointer node = ConnectionNode();
  EXPECT_EQ(node->Get(Keys::ServerAddress, ""), "https://xnat.example.org/xnat");
  EXPECT_EQ(node->Get(Keys::Port, ""), "8443");
  EXPECT_EQ(node->Get(Keys::ProxyUsername, ""), "proxyuser");
  EXPECT_TRUE(node->GetBool(Keys::UseNetworkProxy, false));
  EXPECT_TRUE(node->GetBool(Keys::SilentMode, false));
  EXPECT_FALSE(node->GetBool(Keys::AllowUnencryptedConnection, true));
  EXPECT_EQ(node->Get(Keys::TimeOut, ""), "45");
  // The stall time-out goes into the login profile; what is no whole number from 0 up means 120.
  EXPECT_EQ(Keys::LoginProfile(*node, *sylv::Platform::GetCredentialStore()).timeOutSeconds(), 45);
  for (const auto & [text, seconds] : { std::pair{ "", 120 }, { "abc", 120 }, { "-3", 120 }, { "0", 0 }, { " 7 ", 7 } })
  {
    EXPECT_EQ(Keys::TimeOutSeconds(text), seconds) << text;
  }
  // The passwords are in the store, not in the node.
  EXPECT_FALSE(node->Keys().contains(Keys::Password));
  EXPECT_FALSE(node->Keys().contains(Keys::ProxyPassword));
  sylv::ICredentialStore & store = *sylv::Platform::GetCredentialStore();
  EXPECT_EQ(store.ReadSecret(Keys::SecretEntry(*node, Keys::ProxyPassword)), "proxy secret");

  ConnectionPage again;
  EXPECT_EQ(again.Field("inXnatHostAddress")->text(), "https://xnat.example.org/xnat");
  EXPECT_EQ(again.Field("inXnatPassword")->text(), "Pa55:w0rd");
  EXPECT_EQ(again.Field("inXnatDownloadPath")->text(), run.Home() + "/");
  EXPECT_EQ(again.Field("inProxyPassword")->text(), "proxy secret");
  EXPECT_TRUE(again.CheckBox("cbUseNetworkProxy")->isChecked());
  EXPECT_FALSE(again.Dialog().findChild<QGroupBox *>("groupBoxProxySettings")->isHidden());
  EXPECT_TRUE(again.CheckBox("cbUseSilentMode")->isChecked());
  EXPECT_EQ(again.Field("inXnatTimeOut")->text(), "45");

  // A password field gives nothing to the clipboard.
  QApplication::clipboard()->setText("before");
  QLineEdit * password = again.Field("inXnatPassword");
  password->selectAll();
  password->copy();
  QTest::keySequence(password, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
  EXPECT_EQ(password->text(), "Pa55:w0rd");
  password->cut(); // removes the text, as cutting does, and still copies nothing
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
  EXPECT_EQ(run.Log().Count("Pa55:w0rd"), 0);
}

TEST(XnatConnectionPreferencePage, AddressesAndFoldersAreCheckedWhenTheirFieldIsFinished)
{
  FrameworkRun run(xnatplugintest::XnatPlugins());
  ConnectionPage page;
  QTemporaryDir folder;

  page.Type("inXnatHostAddress", "https://xnat.example.org//");
  EXPECT_EQ(page.Field("inXnatHostAddress")->text(), "https://xnat.example.org");
  EXPECT_EQ(page.Field("inXnatHostAddress")->styleSheet(), WhiteField);
  // What cannot be typed: a blank after the scheme, letters in the port, ports beyond 65535.
  page.Type("inXnatHostAddress", "https:// xnat");
  EXPECT_EQ(page.Field("inXnatHostAddress")->text(), "https://xnat");
  page.Type("inXnatPort", "8o80");
  EXPECT_EQ(page.Field("inXnatPort")->text(), "880");
  page.Type("inXnatPort", "65536");
  EXPECT_EQ(page.Field("inXnatPort")->text(), "6553");

  page.Type("inXnatDownloadPath", folder.path());
  EXPECT_EQ(page.Field("inXnatDownloadPath")->text(), folder.path() + "/");
  EXPECT_EQ(page.Field("inXnatDownloadPath")->styleSheet(), WhiteField);
  // A folder that is not there yet is made by the first download that goes there: not refused.
  page.Type("inXnatDownloadPath", folder.path() + "/missing");
  EXPECT_EQ(page.Field("inXnatDownloadPath")->text(), folder.path() + "/missing/");
  EXPECT_EQ(page.Field("inXnatDownloadPath")->styleSheet(), WhiteField);
  EXPECT_TRUE(page.Label("xnatDownloadPathMessageLabel")->isHidden());
  EXPECT_FALSE(QFileInfo::exists(folder.path() + "/missing"));

  // The folder button: the chosen folder with one "/" at its end; a root keeps its own.
  for (const QString & chosen : { folder.path(), QStringLiteral("/") })
  {
    tarvic::testing::DialogRecorder dialogs;
    dialogs.Answer(tarvic::testing::FileDialogAnswer(chosen));
    page.Dialog().findChild<QToolButton *>("btnDownloadPath")->click();
    EXPECT_EQ(dialogs.Dialogs().size(), 1);
    EXPECT_EQ(page.Field("inXnatDownloadPath")->text(), chosen == "/" ? "/" : chosen + "/");
  }

  page.Type("inXnatCaCertificates", folder.path() + "/none.pem");
  EXPECT_EQ(page.Field("inXnatCaCertificates")->styleSheet(), RedField);
}

TEST(XnatConnectionPreferencePage, ADownloadPathWhereNoFolderCanBeMadeIsSaidAtOk)
{
  FrameworkRun run(xnatplugintest::XnatPlugins());
  QTemporaryDir folder;
  QFile file(folder.filePath("downloads"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ConnectionPage page;
  QLabel * message = page.Label("xnatDownloadPathMessageLabel");

  // A file stands where a folder would have to be made: red with the reason as soon as the field
  // is left, OK is refused, and nothing stored.
  page.Type("inXnatDownloadPath", folder.filePath("downloads/xnat"));
  EXPECT_EQ(page.Field("inXnatDownloadPath")->styleSheet(), RedField);
  EXPECT_FALSE(message->isHidden());
  EXPECT_FALSE(page.PressOk());
  EXPECT_EQ(message->text(), "The download folder " + folder.filePath("downloads/xnat/") +
                               " cannot be made: " + folder.filePath("downloads") + " is a file, not a folder.");
  EXPECT_FALSE(message->isHidden());
  EXPECT_EQ(page.Field("inXnatDownloadPath")->styleSheet(), RedField);
  page.Screenshot("xnat-page-download-path-refused");
  EXPECT_FALSE(ConnectionNode()->Keys().contains(Keys::DownloadPath));

  // A folder that can be made is kept, and made by the first download that goes there.
  page.Type("inXnatDownloadPath", folder.filePath("new/xnat"));
  EXPECT_TRUE(message->isHidden());
  EXPECT_EQ(page.Field("inXnatDownloadPath")->styleSheet(), WhiteField);
  EXPECT_TRUE(page.PressOk());
  EXPECT_EQ(ConnectionNode()->Get(Keys::DownloadPath, QString()), folder.filePath("new/xnat/"));
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("new")));
}

TEST(XnatConnectionPreferencePage, AddressesWithCredentialsOrPlainHttpToAnotherMachineAreRefused)
{
  FrameworkRun run(xnatplugintest::XnatPlugins());
  ConnectionPage page;
  QLabel * message = page.Label("xnatAddressMessageLabel");
  QLabel * warning = page.Label("xnatUnencryptedWarningLabel");

  // User info in the server address: refused at once and at OK; nothing is stored.
  page.Type("inXnatHostAddress", "https://tarvic:Pa55w0rd@xnat.example.org");
  EXPECT_EQ(message->text(), "The server address must not hold a user name or password: enter them under "
                             "\"Username\" and \"Password\".");
  EXPECT_FALSE(message->isHidden());
  EXPECT_EQ(page.Field("inXnatHostAddress")->styleSheet(), RedField);
  page.Screenshot("xnat-page-user-info-refused");
  EXPECT_FALSE(page.PressOk());
  EXPECT_EQ(page.Dialog().GetSelectedPageId(), xnatplugintest::PageId);
  EXPECT_FALSE(ConnectionNode()->Keys().contains(Keys::ServerAddress));

  // Plain http to another machine: refused until unencrypted connections are allowed, with a
  // warning while they are.
  page.Type("inXnatHostAddress", "http://xnat.example.org");
  EXPECT_EQ(message->text(), "This address would send the password unencrypted over the network: use an "
                             "\"https://\" address, or switch on \"Allow unencrypted connection\".");
  page.Screenshot("xnat-page-plain-http-refused");
  EXPECT_FALSE(page.PressOk());
  page.CheckBox("cbAllowUnencryptedConnection")->setChecked(true);
  EXPECT_TRUE(message->isHidden());
  EXPECT_EQ(page.Field("inXnatHostAddress")->styleSheet(), WhiteField);
  EXPECT_FALSE(warning->isHidden());
  EXPECT_EQ(warning->text(), "Unencrypted connections are allowed: over \"http://\" anyone on the network can read "
                             "the password and take over the session.");
  page.Screenshot("xnat-page-unencrypted-allowed");
  EXPECT_TRUE(page.PressOk());
  EXPECT_TRUE(ConnectionNode()->GetBool(Keys::AllowUnencryptedConnection, false));
  page.CheckBox("cbAllowUnencryptedConnection")->setChecked(false);
  EXPECT_TRUE(warning->isHidden());
  EXPECT_FALSE(message->isHidden());

  // This machine needs no encryption; https never does.
  for (const char * address : { "http://127.0.0.1:8080/xnat", "http://localhost", "https://xnat.example.org" })
  {
    page.Type("inXnatHostAddress", address);
    EXPECT_TRUE(message->isHidden()) << address;
  }

  // User info in the proxy address: refused, and its group shown even when it was hidden.
  page.Field("inProxyAddress")->setText("http://proxyuser:secret@proxy.example.org");
  page.CheckBox("cbUseNetworkProxy")->setChecked(false);
  EXPECT_FALSE(page.PressOk());
  EXPECT_FALSE(page.Dialog().findChild<QGroupBox *>("groupBoxProxySettings")->isHidden());
  EXPECT_EQ(page.Label("proxyAddressMessageLabel")->text(), "The proxy address must not hold a user name or password: "
                                                            "enter them under \"Proxy Username\" and \"Proxy Password\".");
  EXPECT_EQ(run.Log().Count("secret"), 0);
}

TEST(XnatConnectionPreferencePage, EmptyLoginFieldsAreNamedAndNothingIsTried)
{
  FrameworkRun run(xnatplugintest::XnatPlugins());
  const struct
  {
    const char * address;
    const char * user;
    const char * password;
    const char * missing;
  } table[] = {
    { "https://xnat.example.org", "tarvic", "", "Password is empty.\n" },
    { "", "tarvic", "pw", "Server Address is empty.\n" },
    { "", "", "", "Server Address is empty.\nUsername is empty.\nPassword is empty.\n" },
  };
  for (const auto & row : table)
  {
    ConnectionPage page;
    page.Field("inXnatHostAddress")->setText(row.address);
    page.Field("inXnatUsername")->setText(row.user);
    page.Field("inXnatPassword")->setText(row.password);
    page.TestButton()->click();
    EXPECT_EQ(page.TestResult(), QStringLiteral("Connecting failed.\n") + row.missing);
    EXPECT_FALSE(page.TestResultIsGreen());
    EXPECT_EQ(QorvaXnatSessionRegistrar::FindRegisteredSession(), nullptr);
    EXPECT_FALSE(ConnectionNode()->Keys().contains(Keys::ServerAddress)); // nothing stored either
    if (QString(row.password).isEmpty() && !QString(row.address).isEmpty())
    {
      page.Screenshot("xnat-page-empty-password");
    }
  }
}

TEST(XnatConnectionPreferencePage, TestConnectionSaysHowItWentAndLeavesNoSession)
{
  Watchdog watchdog(40);
  FrameworkRun run(xnatplugintest::XnatPlugins());
  XnatTestScope scope;
  const struct
  {
    QString address;
    QString password;
    QString caCertificates;
    QString result;
    const char * screenshot;
  } table[] = {
    { scope.Url(), XnatTestScope::Password(), QString(), "Connecting successful.", "xnat-page-success" },
    { scope.Url(), "wrong", QString(), "Connecting failed:\nAuthentication error.", "xnat-page-authentication-error" },
    // The general text, then the actual cause.
    { ClosedAddress(), XnatTestScope::Password(), QString(), InvalidServer + "\nConnection refused",
      "xnat-page-invalid-address" },
    { scope.Url() + "/nothing/here", XnatTestScope::Password(), QString(), InvalidServer + "\nNot Found (HTTP 404)",
      nullptr },
    // TLS: a server whose certificate nobody vouches for fails; its CA's certificates make it pass.
    { scope.TlsUrl(), XnatTestScope::Password(), QString(), InvalidServer + "\ncertificate not trusted", nullptr },
    { scope.TlsUrl(), XnatTestScope::Password(), scope.CaBundle(), "Connecting successful.", nullptr },
  };
  for (const auto & row : table)
  {
    ConnectionPage page;
    FillLogin(page, row.address, row.password);
    page.Field("inXnatCaCertificates")->setText(row.caCertificates);
    page.TestButton()->click();
    EXPECT_EQ(page.TestResult(), row.result) << row.address.toStdString();
    EXPECT_EQ(page.TestResultIsGreen(), row.result == "Connecting successful.");
    EXPECT_TRUE(page.Dialog().findChild<QWidget *>("QorvaXnatConnectionPreferencePageControls")->isEnabled());
    // The test always ends with no session, here and on the server.
    EXPECT_EQ(QorvaXnatSessionRegistrar::FindRegisteredSession(), nullptr);
    EXPECT_EQ(scope.SessionCount(), 0);
    // The form was stored by the test, whatever the dialog does next.
    EXPECT_EQ(ConnectionNode()->Get(Keys::ServerAddress, ""), row.address);
    if (row.screenshot)
    {
      page.Screenshot(row.screenshot);
    }
  }
  // The library's messages are logged at info level, never with a password.
  EXPECT_GE(run.Log().Count("Could not get a session id."), 1);
  EXPECT_EQ(run.Log().Count(XnatTestScope::Password()), 0);
}

TEST(XnatConnectionPreferencePage, CancelTakesBackWhatATestStoredAndOkKeepsIt)
{
  Watchdog watchdog(40);
  FrameworkRun run(xnatplugintest::XnatPlugins());
  XnatTestScope scope;
  xnatplugintest::StoreConnection(scope, XnatTestScope::Password());
  const sylv::IPreferences::Pointer node = ConnectionNode();
  node->Put(Keys::TimeOut, "30");
  sylv::ICredentialStore & store = *sylv::Platform::GetCredentialStore();
  const QString otherUsersEntry = Keys::SecretEntry(*node, Keys::Password).replace("for tarvic@", "for other@");

  // A wrong password and another user (and another time-out), each tested and then cancelled.
  for (const QString & user : { XnatTestScope::User(), QStringLiteral("other") })
  {
    ConnectionPage page;
    page.Field("inXnatUsername")->setText(user);
    page.Field("inXnatPassword")->setText("typo");
    page.Field("inXnatTimeOut")->setText("7");
    page.TestButton()->click();
    EXPECT_EQ(page.TestResult(), "Connecting failed:\nAuthentication error.");
    page.Dialog().reject(); // Cancel
  }
  EXPECT_EQ(node->Get(Keys::Username, ""), XnatTestScope::User());
  EXPECT_EQ(node->Get(Keys::TimeOut, ""), "30");
  EXPECT_EQ(store.ReadSecret(Keys::SecretEntry(*node, Keys::Password)), XnatTestScope::Password());
  EXPECT_TRUE(store.ReadSecret(otherUsersEntry).isNull());
  // The next connect logs in with what was stored before.
  QorvaXnatSessionRegistrar & registrar = QorvaXnatSessionRegistrar::Instance();
  registrar.RegisterNewSession();
  EXPECT_NO_THROW(registrar.OpenRegisteredSession());
  registrar.DisposeSession();

  // OK keeps what was tested.
  {
    ConnectionPage page;
    EXPECT_EQ(page.Field("inXnatPassword")->text(), XnatTestScope::Password());
    page.Field("inXnatPassword")->setText("typo");
    page.TestButton()->click();
    ASSERT_TRUE(page.PressOk());
  }
  EXPECT_EQ(store.ReadSecret(Keys::SecretEntry(*node, Keys::Password)), "typo");
}

TEST(XnatConnectionPreferencePage, AnOpenSessionIsShownAsConnected)
{
  Watchdog watchdog;
  FrameworkRun run(xnatplugintest::XnatPlugins());
  XnatTestScope scope;
  xnatplugintest::StoreConnection(scope, XnatTestScope::Password());
  QorvaXnatSessionRegistrar & registrar = QorvaXnatSessionRegistrar::Instance();
  registrar.RegisterNewSession();
  registrar.OpenRegisteredSession();

  ConnectionPage page;
  EXPECT_EQ(page.TestResult(), "Already connected.");
  EXPECT_TRUE(page.TestResultIsGreen());
  EXPECT_FALSE(page.TestButton()->isEnabled());
  page.Screenshot("xnat-page-already-connected");
  registrar.DisposeSession();

  // Connected while the page is open: a test leaves the workbench's session open.
  registrar.RegisterNewSession();
  ConnectionPage opened;
  EXPECT_TRUE(opened.TestButton()->isEnabled());
  registrar.OpenRegisteredSession();
  QPointer<zorbXnatSession> session = QorvaXnatSessionRegistrar::FindRegisteredSession();
  FillLogin(opened, scope.Url(), XnatTestScope::Password());
  opened.TestButton()->click();
  EXPECT_EQ(opened.TestResult(), "Already connected.");
  EXPECT_FALSE(opened.TestButton()->isEnabled());
  ASSERT_TRUE(session);
  EXPECT_TRUE(session->isOpen());
  EXPECT_EQ(scope.SessionCount(), 1);
  registrar.DisposeSession();
}

} // namespace
