// The connection passwords with the desktop's Secret Service as the credential store (each case in
// a D-Bus session of its own with an unlocked keyring): kept there after OK, read back by a second
// process and by the session manager's login, in no file, and removed with the connection that a
// change of server or user replaces.
#include "QorvaXnatSessionRegistrar.h"
#include "XnatPluginTesting.h"

#include "sylvPlatform.h"
#include "sylvSecretServiceCredentialStore.h"
#include "tarvicWatchdog.h"
#include "tarvicWorkbenchTesting.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using tarvic::testing::FrameworkRun;
using tarvic::testing::Watchdog;
using tarvic::testing::XnatTestScope;
using xnatplugintest::ConnectionNode;
using xnatplugintest::ConnectionPage;
using Keys = QorvaXnatConnectionPreferences;

namespace
{

const QString ProxyPassword = QStringLiteral("proxy secret 7");

QByteArray ReadAll(const QString & path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

sylv::SecretServiceCredentialStore * SecretService()
{
  return dynamic_cast<sylv::SecretServiceCredentialStore *>(sylv::Platform::GetCredentialStore());
}

/** The secret of a key of the connection node as another program (secret-tool) reads it. */
QString LookedUpElsewhere(const QString & key)
{
  QProcess lookup;
  const QString entry = Keys::SecretEntry(*ConnectionNode(), key);
  lookup.start(QStringLiteral("secret-tool"), { "lookup", "server", SecretService()->ItemService(entry), "user", entry });
  EXPECT_TRUE(lookup.waitForFinished(30000));
  return QString::fromUtf8(lookup.readAllStandardOutput()).trimmed();
}

TEST(XnatSecretService, OkKeepsBothPasswordsInTheStoreOnlyAndTheSessionLogsInWithThem)
{
  Watchdog watchdog(40);
  FrameworkRun run(xnatplugintest::XnatPlugins());
  ASSERT_TRUE(SecretService()) << "run through with-secret-service.sh (ctest does)";
  ASSERT_TRUE(SecretService()->IsPersistent());
  XnatTestScope scope;
  {
    ConnectionPage page;
    EXPECT_TRUE(page.Label("xnatCredentialStoreLabel")->isHidden()); // nothing to warn of
    page.Field("inXnatHostAddress")->setText(scope.Url());
    page.Field("inXnatUsername")->setText(XnatTestScope::User());
    page.Field("inXnatPassword")->setText(XnatTestScope::Password());
    page.Field("inProxyUsername")->setText("proxyuser");
    page.Field("inProxyPassword")->setText(ProxyPassword);
    page.Screenshot("xnat-page-secret-service");
    ASSERT_TRUE(page.PressOk());
  }

  EXPECT_EQ(LookedUpElsewhere(Keys::Password), XnatTestScope::Password());
  EXPECT_EQ(LookedUpElsewhere(Keys::ProxyPassword), ProxyPassword);
  const QByteArray file = ReadAll(run.Home() + "/preferences.xml");
  EXPECT_TRUE(file.contains(scope.Url().toUtf8()));
  EXPECT_TRUE(file.contains("proxyuser"));
  EXPECT_FALSE(file.contains(XnatTestScope::Password().toUtf8()));
  EXPECT_FALSE(file.contains(ProxyPassword.toUtf8()));

  // The session manager takes the password from the store.
  QorvaXnatSessionRegistrar & registrar = QorvaXnatSessionRegistrar::Instance();
  registrar.RegisterNewSession();
  registrar.OpenRegisteredSession();
  EXPECT_TRUE(QorvaXnatSessionRegistrar::FindRegisteredSession()->isOpen());
  registrar.DisposeSession();

  // An emptied password is deleted from the store.
  {
    ConnectionPage page;
    EXPECT_EQ(page.Field("inProxyPassword")->text(), ProxyPassword);
    page.Field("inProxyPassword")->clear();
    ASSERT_TRUE(page.PressOk());
  }
  EXPECT_EQ(LookedUpElsewhere(Keys::ProxyPassword), QString());
  EXPECT_EQ(run.Log().Count(XnatTestScope::Password()), 0);
  EXPECT_EQ(run.Log().Count(ProxyPassword), 0);
}

TEST(XnatSecretService, APasswordLeftAsTextInThePreferenceFileMovesIntoTheStore)
{
  Watchdog watchdog(40);
  FrameworkRun run(xnatplugintest::XnatPlugins());
  ASSERT_TRUE(SecretService()) << "run through with-secret-service.sh (ctest does)";
  const QString password = QStringLiteral("kept as text 3");
  const sylv::IPreferences::Pointer node = ConnectionNode();
  // The store wins over a text: start without an entry (cases may share a keyring when run by hand).
  node->Put(Keys::ServerAddress, "https://xnat.example.org");
  SecretService()->DeleteSecret(Keys::SecretEntry(*node, Keys::Password));
  node->Put(Keys::Password, password); // as an older version wrote it
  node->Flush();
  ASSERT_TRUE(ReadAll(run.Home() + "/preferences.xml").contains(password.toUtf8()));

  ConnectionPage page;
  EXPECT_EQ(page.Field("inXnatPassword")->text(), password);
  EXPECT_FALSE(node->Keys().contains(Keys::Password));
  EXPECT_FALSE(ReadAll(run.Home() + "/preferences.xml").contains(password.toUtf8()));
  EXPECT_EQ(LookedUpElsewhere(Keys::Password), password);
  EXPECT_EQ(run.Log().Count(password), 0);
}

/** The label and the attributes of the store's item of an entry, as another program (secret-tool)
 *  lists them ("label = ...", "attribute.server = ...", "attribute.user = ..."). */
QStringList ItemElsewhere(const QString & entry)
{
  QProcess search;
  search.start(QStringLiteral("secret-tool"), { "search", "--all", "user", entry });
  EXPECT_TRUE(search.waitForFinished(30000));
  QStringList lines;
  for (const QString & line : QString::fromUtf8(search.readAllStandardOutput() + search.readAllStandardError()).split('\n'))
  {
    if (line.startsWith("label = ") || line.startsWith("attribute.server = ") || line.startsWith("attribute.user = "))
    {
      lines << line;
    }
  }
  lines.sort();
  return lines;
}

TEST(XnatSecretService, ThePasswordsItemNamesItsServerAndUserAndGoesWhenEitherIsReplaced)
{
  Watchdog watchdog(40);
  FrameworkRun run(xnatplugintest::XnatPlugins());
  ASSERT_TRUE(SecretService()) << "run through with-secret-service.sh (ctest does)";
  const struct
  {
    QString address;
    QString user;
    QString password;
  } table[] = {
    { "https://xnat-a.example.org", "tarvic", "first secret" },
    { "https://xnat-b.example.org:8443", "tarvic", "second secret" }, // another server
    { "https://xnat-b.example.org:8443", "guest", "third secret" },   // another user
  };
  const sylv::IPreferences::Pointer node = ConnectionNode();
  QString replaced;
  for (const auto & row : table)
  {
    {
      ConnectionPage page;
      page.Field("inXnatHostAddress")->setText(row.address);
      page.Field("inXnatUsername")->setText(row.user);
      page.Field("inXnatPassword")->setText(row.password);
      page.Field("inProxyAddress")->setText("proxy.example.org");
      page.Field("inProxyUsername")->setText(row.user);
      page.Field("inProxyPassword")->setText(ProxyPassword);
      ASSERT_TRUE(page.PressOk());
    }
    const QString owner = row.user + "@" + row.address;
    const QString service = SecretService()->GetService() + ": " + owner;
    const QString entry = Keys::SecretEntry(*node, Keys::Password);
    EXPECT_EQ(entry, "/org.orva.views.xnat.treebrowser/Password for " + owner);
    EXPECT_EQ(LookedUpElsewhere(Keys::Password), row.password);
    EXPECT_EQ(ItemElsewhere(entry),
              (QStringList{ "attribute.server = " + service, "attribute.user = " + entry, "label = " + service }));
    EXPECT_EQ(LookedUpElsewhere(Keys::ProxyPassword), ProxyPassword);
    // The connection replaced leaves nothing behind.
    if (!replaced.isEmpty())
    {
      EXPECT_EQ(ItemElsewhere(replaced), QStringList()) << replaced.toStdString();
      EXPECT_TRUE(SecretService()->ReadSecret(replaced).isNull());
    }
    replaced = entry;
  }
  // Only the proxy user changed: its old password goes, the server's stays.
  const QString proxyEntry = Keys::SecretEntry(*node, Keys::ProxyPassword);
  {
    ConnectionPage page;
    page.Field("inProxyUsername")->setText("proxy user 2");
    ASSERT_TRUE(page.PressOk());
  }
  EXPECT_TRUE(SecretService()->ReadSecret(proxyEntry).isNull());
  EXPECT_EQ(LookedUpElsewhere(Keys::ProxyPassword), ProxyPassword);
  EXPECT_EQ(LookedUpElsewhere(Keys::Password), "third secret");
  for (const auto & row : table)
  {
    EXPECT_EQ(run.Log().Count(row.password), 0);
  }
}

} // namespace
