/*
 * Keeps the settings of one server login as a plain value: each copy has its own data, so changing
 * one leaves the others alone. The setters store what they are given, except that the time-out is
 * brought into range. Two checks judge the server by the text of its URL or host, without a name
 * lookup or a connection.
 */
#include "zorbXnatLoginProfile.h"

#include <QHostAddress>

#include <limits>

class zorbXnatLoginProfilePrivate
{
public:
  QString Name;
  QUrl ServerUrl;
  QString UserName;
  QString Password;
  bool Default = false;
  bool AllowUnencryptedConnection = false;
  QString CaBundle;
  int TimeOutSeconds = zorbXnatLoginProfile::DefaultTimeOutSeconds;
};

zorbXnatLoginProfile::zorbXnatLoginProfile()
  : d_ptr(new zorbXnatLoginProfilePrivate)
{
}

// Copies the private data rather than the pointer, since both profiles would otherwise change
// together.
zorbXnatLoginProfile::zorbXnatLoginProfile(const zorbXnatLoginProfile & other)
  : d_ptr(new zorbXnatLoginProfilePrivate(*other.d_ptr))
{
}

// Copies into the private data already there, which also makes assignment to itself harmless.
zorbXnatLoginProfile & zorbXnatLoginProfile::operator=(const zorbXnatLoginProfile & other)
{
  *d_ptr = *other.d_ptr;
  return *this;
}

zorbXnatLoginProfile::~zorbXnatLoginProfile() = default;

QString zorbXnatLoginProfile::name() const
{
  Q_D(const zorbXnatLoginProfile);
  return d->Name;
}

void zorbXnatLoginProfile::setName(const QString & name)
{
  Q_D(zorbXnatLoginProfile);
  d->Name = name;
}

QUrl zorbXnatLoginProfile::serverUrl() const
{
  Q_D(const zorbXnatLoginProfile);
  return d->ServerUrl;
}

void zorbXnatLoginProfile::setServerUrl(const QUrl & serverUrl)
{
  Q_D(zorbXnatLoginProfile);
  d->ServerUrl = serverUrl;
}

QString zorbXnatLoginProfile::userName() const
{
  Q_D(const zorbXnatLoginProfile);
  return d->UserName;
}

void zorbXnatLoginProfile::setUserName(const QString & userName)
{
  Q_D(zorbXnatLoginProfile);
  d->UserName = userName;
}

QString zorbXnatLoginProfile::password() const
{
  Q_D(const zorbXnatLoginProfile);
  return d->Password;
}

void zorbXnatLoginProfile::setPassword(const QString & password)
{
  Q_D(zorbXnatLoginProfile);
  d->Password = password;
}

bool zorbXnatLoginProfile::isDefault() const
{
  Q_D(const zorbXnatLoginProfile);
  return d->Default;
}

void zorbXnatLoginProfile::setDefault(bool isDefault)
{
  Q_D(zorbXnatLoginProfile);
  d->Default = isDefault;
}

bool zorbXnatLoginProfile::allowUnencryptedConnection() const
{
  Q_D(const zorbXnatLoginProfile);
  return d->AllowUnencryptedConnection;
}

void zorbXnatLoginProfile::setAllowUnencryptedConnection(bool allow)
{
  Q_D(zorbXnatLoginProfile);
  d->AllowUnencryptedConnection = allow;
}

// Looks only at the URL and not at AllowUnencryptedConnection, so a caller has to weigh the two
// together. An http URL with no host counts as remote, while a URL without a scheme gives false.
bool zorbXnatLoginProfile::isPlainHttpToRemoteHost() const
{
  Q_D(const zorbXnatLoginProfile);
  return d->ServerUrl.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 &&
         !isLoopbackHost(d->ServerUrl.host());
}

bool zorbXnatLoginProfile::isLoopbackHost(const QString & host)
{
  QHostAddress address;
  // setAddress() takes only numeric addresses, so a host name other than localhost is not loopback
  // here, even if it would resolve to this machine.
  return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
         (address.setAddress(host) && address.isLoopback());
}

QString zorbXnatLoginProfile::caBundle() const
{
  Q_D(const zorbXnatLoginProfile);
  return d->CaBundle;
}

void zorbXnatLoginProfile::setCaBundle(const QString & fileName)
{
  Q_D(zorbXnatLoginProfile);
  d->CaBundle = fileName;
}

int zorbXnatLoginProfile::timeOutSeconds() const
{
  Q_D(const zorbXnatLoginProfile);
  return d->TimeOutSeconds;
}

// A negative time becomes 0. With a 32-bit int the upper bound is 2147483647 / 1000 = 2147483
// seconds, and 2147483000 ms still fits.
void zorbXnatLoginProfile::setTimeOutSeconds(int seconds)
{
  Q_D(zorbXnatLoginProfile);
  // The session's timer counts milliseconds in an int: longer times are that longest one.
  d->TimeOutSeconds = qBound(0, seconds, std::numeric_limits<int>::max() / 1000);
}
