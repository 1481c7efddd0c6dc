/*
 * Keeps the state of one login and turns the replies of the REST client into objects or
 * exceptions. A non-empty SessionId is what makes a session open. The Cookie header is built from
 * it, so updateDefaultRawHeaders has to run after a change of the id. A listing goes from results
 * through createObjects to objectsOf, while a failed request ends in throwTranslated, which also
 * closes the session when the authentication failed. updateExpiration turns the validity time the
 * server sends into the two timer intervals, and results starts the countdown anew after a reply.
 */
#include "zorbXnatSessionPrivate.h"

#include "qFolioResult.h"
#include "zorbInvalidArgumentException.h"
#include "zorbXnatAuthenticationException.h"
#include "zorbXnatBackground.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatHttpDate.h"
#include "zorbXnatInvalidSessionException.h"
#include "zorbXnatListingTable.h"
#include "zorbXnatObject.h"
#include "zorbXnatObjectFactory.h"
#include "zorbXnatProtocolFailureException.h"
#include "zorbXnatRequestFailure.h"
#include "zorbXnatTimeoutException.h"

#include <QDebug>
#include <QHash>
#include <QNetworkCookie>
#include <QTimer>

namespace
{
const QByteArray expirationCookie = "SESSION_EXPIRATION_TIME";
/** How long `close` waits for the server to end its session. */
const int endSessionTimeOutMs = 5000;
/** The warning comes this long before the session runs out (halfway through shorter ones). */
const int longestFinalInterval = 60000;

// The size check keeps a lone quote as it is, since that one character would count as both the
// opening and the closing one.
QByteArray unquoted(QByteArray value)
{
  if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
  {
    value = value.mid(1, value.size() - 2);
  }
  return value;
}
} // namespace

// The timer is a child of q, which deletes it, so the destructor leaves it alone.
zorbXnatSessionPrivate::zorbXnatSessionPrivate(const zorbXnatLoginProfile & loginProfile, zorbXnatSession * q)
  : LoginProfile(loginProfile)
  , Client(new zorbXnatAPI)
  , TimeOutTimer(new QTimer(q))
  , q_ptr(q)
{
}

// DataModel is deleted in the body, while Client and the other members still exist. The server is
// not told; that takes closeSession(true).
zorbXnatSessionPrivate::~zorbXnatSessionPrivate()
{
  delete DataModel;
}

void zorbXnatSessionPrivate::throwIfClosed() const
{
  if (SessionId.isEmpty())
  {
    throw zorbXnatInvalidSessionException(QStringLiteral("Session closed."));
  }
}

// Checks the scheme, then the encryption, then the CA bundle, and throws at the first that fails.
// It has to run before a request that carries credentials.
void zorbXnatSessionPrivate::throwIfConnectionUnsafe() const
{
  const QUrl url = LoginProfile.serverUrl();
  const QString scheme = url.scheme();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
  {
    throw zorbXnatException(QStringLiteral("The server address \"%1\" is no http or https address.").arg(url.toString()));
  }
  if (LoginProfile.isPlainHttpToRemoteHost() && !LoginProfile.allowUnencryptedConnection())
  {
    throw zorbXnatException(QStringLiteral("Refusing to send the credentials unencrypted to %1: use an https address, "
                                           "or allow unencrypted connections to this server.")
                              .arg(url.host()));
  }
  if (!CaBundleAccepted)
  {
    throw zorbXnatException(QStringLiteral("The CA bundle \"%1\" holds no certificate.").arg(LoginProfile.caBundle()));
  }
}

void zorbXnatSessionPrivate::throwTranslated(const QString & message)
{
  // "Http request failed." and the client error "No route" become "Http request failed. No route";
  // an empty message leaves the client's error alone.
  QString text = message.trimmed();
  if (!text.isEmpty())
  {
    text += QLatin1Char(' ');
  }
  text += Client->errorString();
  // What happened, as data, goes with the exception as its cause.
  const zorbXnatRequestFailure cause(Client->errorString(), Client->failure());
  switch (Client->error())
  {
    case qFolioAPI::ErrorUnknownQuery:
      throw zorbInvalidArgumentException(text, cause);
    case qFolioAPI::ErrorTimeout:
      throw zorbXnatTimeoutException(text, cause);
    case qFolioAPI::ErrorResponseParse:
      throw zorbXnatProtocolFailureException(text, cause);
    // The text is composed before closeSession, whose signal can run listeners that use Client
    // again. The other cases leave the session open.
    case qFolioAPI::ErrorAuthentication:
      // The server has ended the session already.
      closeSession(false);
      throw zorbXnatAuthenticationException(text, cause);
    default:
      throw zorbRuntimeException(text, cause);
  }
}

void zorbXnatSessionPrivate::updateDefaultRawHeaders()
{
  // The set is built from scratch, so an emptied SessionId drops the old cookie.
  qFolioAPI::RawHeaders headers;
  headers.insert("User-Agent", "Qt");
  if (!SessionId.isEmpty())
  {
    headers.insert("Cookie", QStringLiteral("JSESSIONID=%1").arg(SessionId).toLatin1());
  }
  Client->setDefaultRawHeaders(headers);
}

QDateTime zorbXnatSessionPrivate::updateExpiration(const qFolioAPI::RawHeaders & headers)
{
  Q_Q(zorbXnatSession);
  QDateTime expiry = QDateTime::currentDateTime();
  const QByteArray setCookie = headers.value("Set-Cookie");
  if (setCookie.isEmpty())
  {
    return expiry;
  }
  for (const QNetworkCookie & cookie : QNetworkCookie::parseCookies(setCookie))
  {
    if (cookie.name() != expirationCookie)
    {
      continue;
    }
    // "<last access, ms since 1970>,<validity ms>", quoted as XNAT sends it.
    const QList<QByteArray> parts = unquoted(cookie.value()).split(',');
    if (parts.size() != 2)
    {
      continue;
    }
    const qulonglong start = parts.at(0).toULongLong();
    const int validity = parts.at(1).toInt();
    // toInt gives 0 for text that is no number or does not fit an int, so such a cookie is skipped
    // like one with no time left, and the timer runs on.
    if (validity <= 0)
    {
      continue;
    }
    // With "1700000000000,900000" the expiry is second 1700000000 plus 900 seconds, thus
    // 1700000900. A start of 0, which unreadable text gives too, keeps the local clock as the
    // base.
    if (start != 0)
    {
      expiry = QDateTime::fromSecsSinceEpoch(qint64(quint32(start / 1000)));
    }
    // 900000 ms give a final interval of 60000 and a warning interval of 840000; 80000 ms give
    // 40000 for both.
    FinalInterval = qMin(longestFinalInterval, validity / 2);
    WarningInterval = validity - FinalInterval;
    expiry = expiry.addMSecs(validity);
    SessionProperties.insert(QStringLiteral("expires"), expiry.toString(Qt::ISODate));
    // WarningInterval must be set by now, as the timer starts with it. Listeners are told last,
    // when "expires" is up to date.
    restartTimer();
    emit q->sessionRenewed(expiry);
  }
  return expiry;
}

void zorbXnatSessionPrivate::restartTimer()
{
  // This also takes back a final phase that has begun, so the next time-out is a warning again.
  WarningPhase = true;
  TimeOutTimer->start(WarningInterval);
}

// Does nothing on a closed session. The local state is cleared before the server is asked, so the
// session is closed here even if that request fails.
void zorbXnatSessionPrivate::closeSession(bool endOnServer)
{
  Q_Q(zorbXnatSession);
  if (SessionId.isEmpty())
  {
    return;
  }
  if (Announced)
  {
    // Cleared before the signal, so that a listener calling closeSession does not set it off a
    // second time.
    Announced = false;
    emit q->sessionAboutToBeClosed();
    if (SessionId.isEmpty())
    {
      return; // a listener closed it
    }
  }
  TimeOutTimer->stop();
  // Copied now, because updateDefaultRawHeaders below drops the cookie that the DELETE request
  // needs to name the session.
  const qFolioAPI::RawHeaders cookie = { { "Cookie", Client->defaultRawHeaders().value("Cookie") } };
  SessionProperties.clear();
  SessionId.clear();
  updateDefaultRawHeaders();
  delete DataModel;
  DataModel = nullptr;
  if (endOnServer)
  {
    const int timeOut = Client->timeOut();
    Client->setTimeOut(endSessionTimeOutMs);
    const QUuid ending = Client->del(QStringLiteral("/data/JSESSION"), qFolioAPI::Parameters(), cookie);
    // The client's own time-out is put back before the wait, so it is restored whether or not the
    // server answers.
    Client->setTimeOut(timeOut);
    if (!Client->sync(ending))
    {
      qDebug() << "zorbXnatSession: the server did not end the session:" << Client->errorString();
    }
  }
}

// Works on its arguments and locals only, which lets createObjects run it on a worker thread. The
// caller has to take over the objects returned.
QList<zorbXnatObject *> zorbXnatSessionPrivate::objectsOf(const zorbXnatListingTable & rows, const QString & schemaType,
                                                          const QDateTime & lastModified,
                                                          const zorbXnatListing::Preparation & prepare)
{
  QList<zorbXnatObject *> objects;
  objects.reserve(rows.rowCount());
  QHash<QString, int> types; // the classes of the schema types met so far
  // Looks up each type name once per listing; the result for a name without a class is remembered
  // too.
  const auto typeOf = [&types](const QString & typeName) {
    auto known = types.constFind(typeName);
    if (known == types.constEnd())
    {
      known = types.insert(typeName, zorbXnatObjectFactory::typeOf(typeName));
    }
    return known.value();
  };
  for (int index = 0; index < rows.rowCount(); ++index)
  {
    // The objects keep their rows in the listing's table, which gives their description too.
    const zorbXnatListingRow row = rows.row(index);
    const QString typeName = row.value(zorbXnatObject::XSI_SCHEMA_TYPE);
    zorbXnatObject * object = nullptr;
    // A row without a type goes straight to the fallback, with no warning.
    if (!typeName.isEmpty())
    {
      object = zorbXnatObjectFactory::create(typeOf(typeName));
      if (!object)
      {
        qWarning().noquote() << QStringLiteral("No zorbXnatObject sub-class registered for the schema %1. Falling back "
                                               "to the default class %2.")
                                  .arg(typeName, schemaType);
      }
    }
    if (!object)
    {
      object = zorbXnatObjectFactory::create(typeOf(schemaType));
      if (!object)
      {
        qWarning().noquote()
          << QStringLiteral("No zorbXnatObject sub-class registered as a meta-type for the schema %1. Skipping result.")
               .arg(schemaType);
        // The list can thus be shorter than the table, and positions in it need not match row
        // numbers.
        continue;
      }
    }
    object->setListingRow(row);
    if (lastModified.isValid())
    {
      object->setLastModifiedTime(lastModified);
    }
    // Comes after the row and the time are set, so that prepare finds both in the object.
    if (prepare)
    {
      prepare(object);
    }
    objects.append(object);
  }
  return objects;
}

zorbXnatSessionPrivate * zorbXnatSessionPrivate::of(zorbXnatSession * session)
{
  return session->d_func();
}

QList<zorbXnatObject *> zorbXnatSessionPrivate::results(const QUuid & queryId, const QString & schemaType,
                                                        const zorbXnatListing::Preparation & prepare)
{
  throwIfClosed();
  const QScopedPointer<qFolioResult> reply(Client->takeResult(queryId));
  if (!reply)
  {
    // This call does not return, so the reply is not null below.
    throwTranslated(QStringLiteral("Http request failed."));
  }
  restartTimer();
  return createObjects(*reply, schemaType, prepare);
}

QList<zorbXnatObject *> zorbXnatSessionPrivate::createObjects(const qFolioResult & reply, const QString & schemaType,
                                                              const zorbXnatListing::Preparation & prepare) const
{
  const QDateTime lastModified = zorbXnatHttpDate::parse(reply.rawHeader("Last-Modified"));
  const zorbXnatListingTable rows = zorbXnatAPI::listingTable(reply);
  if (rows.rowCount() < zorbXnatListing::LargeListing)
  {
    return objectsOf(rows, schemaType, lastModified, prepare);
  }
  QList<zorbXnatObject *> objects;
  // The lambda fills the local list by reference, so run must have finished before this method
  // returns.
  zorbXnatBackground::run(QStringLiteral("XNAT objects"),
                          [&] { objects = objectsOf(rows, schemaType, lastModified, prepare); });
  return objects;
}
