/*
 * Turns the texts stored in one preferences node into what a connection needs: a login profile, a
 * proxy and the credential store entries of two passwords. No state is kept here; each call reads
 * the node anew, so results follow what is stored, not what a form shows. LoginProfile and Proxy
 * fetch their passwords through ReadSecret, which works out the entry from the user and server in
 * the node. A new user or address must therefore be put into the node before its password is
 * written.
 */
#include "QorvaXnatConnectionPreferences.h"

#include "sylvIPreferencesService.h"
#include "sylvPlatform.h"
#include "sylvPreferenceSecrets.h"

const QString QorvaXnatConnectionPreferences::NodeName = QStringLiteral("org.orva.views.xnat.treebrowser");

const QString QorvaXnatConnectionPreferences::ServerAddress = QStringLiteral("Server Address");
const QString QorvaXnatConnectionPreferences::Port = QStringLiteral("Port");
const QString QorvaXnatConnectionPreferences::Username = QStringLiteral("Username");
const QString QorvaXnatConnectionPreferences::Password = QStringLiteral("Password");
const QString QorvaXnatConnectionPreferences::DownloadPath = QStringLiteral("Download Path");
const QString QorvaXnatConnectionPreferences::CaCertificates = QStringLiteral("CA Certificates");
const QString QorvaXnatConnectionPreferences::AllowUnencryptedConnection = QStringLiteral("Allow unencrypted connection");
const QString QorvaXnatConnectionPreferences::TimeOut = QStringLiteral("Time-out (s)");
const QString QorvaXnatConnectionPreferences::UseNetworkProxy = QStringLiteral("Use Network Proxy");
const QString QorvaXnatConnectionPreferences::ProxyServerAddress = QStringLiteral("Proxy Server Address");
const QString QorvaXnatConnectionPreferences::ProxyPort = QStringLiteral("Proxy Port");
const QString QorvaXnatConnectionPreferences::ProxyUsername = QStringLiteral("Proxy Username");
const QString QorvaXnatConnectionPreferences::ProxyPassword = QStringLiteral("Proxy Password");
const QString QorvaXnatConnectionPreferences::SilentMode = QStringLiteral("Silent Mode");

QString QorvaXnatConnectionPreferences::SecretEntry(const sylv::IPreferences & node, const QString & key)
{
  QString user;
  QString server;
  if (key == ProxyPassword)
  {
    user = node.Get(ProxyUsername, QString());
    server = node.Get(ProxyServerAddress, QString());
    const QString port = node.Get(ProxyPort, QString());
    if (!port.isEmpty())
    {
      server += QLatin1Char(':') + port;
    }
  }
  else
  {
    user = node.Get(Username, QString());
    server = ServerUrl(node.Get(ServerAddress, QString()), node.Get(Port, QString()))
               .toString(QUrl::RemoveUserInfo | QUrl::StripTrailingSlash);
  }
  // Stored passwords are found by this exact text; changing its form would lose track of those
  // already kept.
  return sylv::PreferenceSecrets::EntryName(node, key) + QStringLiteral(" for ") + user + QLatin1Char('@') + server;
}

QString QorvaXnatConnectionPreferences::ReadSecret(sylv::IPreferences & node, sylv::ICredentialStore & store,
                                                   const QString & key)
{
  return sylv::PreferenceSecrets::Read(store, node, key, SecretEntry(node, key));
}

sylv::ICredentialStore::Keeping QorvaXnatConnectionPreferences::WriteSecret(sylv::IPreferences & node,
                                                                            sylv::ICredentialStore & store,
                                                                            const QString & key, const QString & secret)
{
  // Names only the entry of the present user and server. To remove a former one, a caller has to
  // take its SecretEntry before changing the node.
  return sylv::PreferenceSecrets::Write(store, node, key, secret, SecretEntry(node, key));
}

sylv::IPreferences::Pointer QorvaXnatConnectionPreferences::Node()
{
  sylv::IPreferencesService * service = sylv::Platform::GetPreferencesService();
  return service ? service->GetSystemPreferences()->Node(NodeName) : sylv::IPreferences::Pointer();
}

QUrl QorvaXnatConnectionPreferences::ServerUrl(const QString & address, const QString & port)
{
  QUrl url(address, QUrl::TolerantMode);
  bool isNumber = false;
  const int number = port.toInt(&isNumber);
  if (!port.isEmpty() && isNumber)
  {
    url.setPort(number);
  }
  return url;
}

zorbXnatLoginProfile QorvaXnatConnectionPreferences::LoginProfile(sylv::IPreferences & node, sylv::ICredentialStore & store)
{
  zorbXnatLoginProfile profile;
  profile.setName(QStringLiteral("Default"));
  profile.setServerUrl(ServerUrl(node.Get(ServerAddress, QString()), node.Get(Port, QString())));
  profile.setUserName(node.Get(Username, QString()));
  profile.setPassword(ReadSecret(node, store, Password));
  profile.setDefault(true);
  profile.setAllowUnencryptedConnection(node.GetBool(AllowUnencryptedConnection, false));
  profile.setCaBundle(node.Get(CaCertificates, QString()));
  profile.setTimeOutSeconds(TimeOutSeconds(node.Get(TimeOut, QString())));
  return profile;
}

std::optional<QNetworkProxy> QorvaXnatConnectionPreferences::Proxy(sylv::IPreferences & node, sylv::ICredentialStore & store)
{
  const QString address = node.Get(ProxyServerAddress, QString());
  if (address.isEmpty())
  {
    return std::nullopt;
  }
  const quint16 port = node.Get(ProxyPort, QString()).toUShort(); // 0 when empty or no number
  QNetworkProxy proxy(QNetworkProxy::HttpProxy, ProxyHost(address), port);
  const QString user = node.Get(ProxyUsername, QString());
  const QString password = ReadSecret(node, store, ProxyPassword);
  // With only one of the two given, the proxy is still returned, but without credentials.
  if (!user.isEmpty() && !password.isEmpty())
  {
    proxy.setUser(user);
    proxy.setPassword(password);
  }
  return proxy;
}

QString QorvaXnatConnectionPreferences::ProxyHost(const QString & address)
{
  // Without a scheme, QUrl would read "proxy.example.org" as a path and give an empty host, so the
  // text is returned untouched.
  if (!address.contains(QStringLiteral("://")))
  {
    return address;
  }
  return QUrl(address, QUrl::TolerantMode).host();
}

int QorvaXnatConnectionPreferences::TimeOutSeconds(const QString & text)
{
  bool isNumber = false;
  const int seconds = text.trimmed().toInt(&isNumber);
  // " 30 " gives 30 and "0" stays 0, while "-5", "1.5" and a number too large for an int give the
  // default.
  return isNumber && seconds >= 0 ? seconds : zorbXnatLoginProfile::DefaultTimeOutSeconds;
}
