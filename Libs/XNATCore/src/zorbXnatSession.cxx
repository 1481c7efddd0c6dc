/*
 * Keeps one login to an XNAT server and sends requests through d->Client. open() trades the user
 * name and password for a session id, asks for the server's version and builds the data model;
 * close() and the destructor end the session. httpGet(), httpPut() and httpHead() return a query
 * id, which httpSync(), httpResults() or httpHeadSync() exchanges for the reply. download(),
 * upload(), exists() and remove() start their query and wait for it themselves. Requests restart a
 * timer that first warns and then reports the time-out by signals.
 */
#include "zorbXnatSession.h"

#include "qFolioResult.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatDigest.h"
#include "zorbXnatDigestingFile.h"
#include "zorbXnatDownloadFile.h"
#include "zorbXnatException.h"
#include "zorbXnatFile.h"
#include "zorbXnatFileDigests.h"
#include "zorbXnatObjectFactory.h"
#include "zorbXnatProtocolFailureException.h"
#include "zorbXnatSessionPrivate.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

namespace
{
// The first two are keys of d->SessionProperties; contentKey is where a reply holds its plain
// text.
const QString versionKey = QStringLiteral("version");
const QString expiresKey = QStringLiteral("expires");
const QString contentKey = QStringLiteral("content");

/** The session id of the login reply: a cookie value (RFC 6265 octets), never empty. */
QString sessionIdOf(const qFolioResult & reply)
{
  const QString id = reply.result().value(contentKey).toString().trimmed();
  if (id.isEmpty())
  {
    throw zorbXnatProtocolFailureException(QStringLiteral("Could not get a session id. The server sent none."));
  }
  // Printable ASCII without space, double quote, comma, semicolon and backslash. An HTML page sent
  // in place of an id fails at its first space or line break. The trimming above matters too, as
  // "$" would accept a line break at the end.
  static const QRegularExpression cookieValue(QStringLiteral("^[\\x21\\x23-\\x2B\\x2D-\\x3A\\x3C-\\x5B\\x5D-\\x7E]+$"));
  if (!cookieValue.match(id).hasMatch())
  {
    throw zorbXnatProtocolFailureException(
      QStringLiteral("Could not get a session id. The server's reply is no session id."));
  }
  return id;
}
} // namespace

zorbXnatSession::zorbXnatSession(const zorbXnatLoginProfile & loginProfile)
  : d_ptr(new zorbXnatSessionPrivate(loginProfile, this))
{
  Q_D(zorbXnatSession);
  zorbXnatObjectFactory::registerObjectTypes();
  // User info never reaches a request, a text or the tree.
  const QUrl given = loginProfile.serverUrl();
  if (!given.userInfo().isEmpty())
  {
    qWarning() << "zorbXnatSession: the user info in the server address is ignored.";
  }
  // An address ending in "/xnat/" is kept as "/xnat", so that paths such as "/data/version" add no
  // second slash.
  d->LoginProfile.setServerUrl(given.adjusted(QUrl::RemoveUserInfo | QUrl::StripTrailingSlash));
  if (!loginProfile.caBundle().isEmpty())
  {
    // The outcome is just recorded, so a bundle that is not accepted does not make the constructor
    // fail.
    d->CaBundleAccepted = d->Client->setCaBundle(loginProfile.caBundle());
  }
  d->Client->setServerUrl(d->LoginProfile.serverUrl().toString());
  // Every request of the session fails once it has stood still this long.
  d->Client->setTimeOut(loginProfile.timeOutSeconds() * 1000);
  connect(d->Client.data(), &qFolioAPI::progress, this, &zorbXnatSession::progress);
  connect(d->TimeOutTimer, &QTimer::timeout, this, &zorbXnatSession::emitTimeOut);
  d->updateDefaultRawHeaders();
}

zorbXnatSession::~zorbXnatSession()
{
  close();
}

// Life ------------------------------------------------------------------------------------------

void zorbXnatSession::open()
{
  Q_D(zorbXnatSession);
  // A second call while open keeps the present session and data model and emits no signal.
  if (!d->SessionId.isEmpty())
  {
    return;
  }
  // Must come before the credentials are put together and sent.
  d->throwIfConnectionUnsafe();
  // Basic authentication splits at the first colon, so a password may contain one but a user name
  // may not.
  const QByteArray credentials = (d->LoginProfile.userName() + QLatin1Char(':') + d->LoginProfile.password()).toUtf8();
  // Passed with the login request alone; the default headers are renewed below, once the session
  // id is known.
  const qFolioAPI::RawHeaders authorization = { { "Authorization", "Basic " + credentials.toBase64() } };
  const QScopedPointer<qFolioResult> login(
    d->Client->takeResult(d->Client->get(QStringLiteral("/data/JSESSION"), qFolioAPI::Parameters(), authorization)));
  // The code after this check uses the reply without asking again, so it relies on
  // throwTranslated() not returning.
  if (!login)
  {
    d->throwTranslated(QStringLiteral("Could not get a session id."));
  }
  // From here on isOpen() is true, which is why a failure in the next step has to close the
  // session again.
  d->SessionId = sessionIdOf(*login);
  d->updateDefaultRawHeaders();
  try
  {
    d->SessionProperties.clear();
    const QScopedPointer<qFolioResult> version(d->Client->takeResult(d->Client->get(QStringLiteral("/data/version"))));
    if (!version)
    {
      d->throwTranslated(QStringLiteral("Retrieving session properties failed."));
    }
    const QString text = version->result().value(contentKey).toString();
    if (text.isEmpty())
    {
      throw zorbXnatProtocolFailureException(QStringLiteral("No version information available."));
    }
    d->SessionProperties.insert(versionKey, text);
  }
  catch (...)
  {
    // Half a login is no session: end it on the server and stay closed.
    d->closeSession(true);
    throw;
  }
  d->updateExpiration(login->rawHeaders());
  // Pointers to the data model of an earlier login are invalid after this.
  delete d->DataModel;
  d->DataModel = new zorbXnatDataModel(this);
  d->DataModel->setProperty(zorbXnatObject::LABEL, d->LoginProfile.serverUrl().toString());
  d->Announced = true;
  // Emitted last, so that a connected slot finds the version, the expiration and the data model in
  // place.
  emit sessionOpened();
}

void zorbXnatSession::close()
{
  Q_D(zorbXnatSession);
  d->closeSession(true);
}

bool zorbXnatSession::isOpen() const
{
  Q_D(const zorbXnatSession);
  return !d->SessionId.isEmpty();
}

QDateTime zorbXnatSession::renew()
{
  Q_D(zorbXnatSession);
  d->throwIfClosed();
  const QScopedPointer<qFolioResult> reply(d->Client->takeResult(d->Client->get(QStringLiteral("/data/auth"))));
  if (!reply)
  {
    d->throwTranslated(QStringLiteral("Session renewal failed."));
  }
  // The new expiration comes from the headers of the reply; its content is not looked at.
  return d->updateExpiration(reply->rawHeaders());
}

// State -----------------------------------------------------------------------------------------

zorbXnatDataModel * zorbXnatSession::dataModel() const
{
  Q_D(const zorbXnatSession);
  d->throwIfClosed();
  return d->DataModel;
}

QString zorbXnatSession::version() const
{
  Q_D(const zorbXnatSession);
  // Works without an open session and gives a null text when no version is stored.
  return d->SessionProperties.value(versionKey);
}

QDateTime zorbXnatSession::expirationDate() const
{
  Q_D(const zorbXnatSession);
  d->throwIfClosed();
  // Without a stored expiration the date is invalid. Whatever writes this entry must use the ISO
  // format, or it cannot be read back.
  return QDateTime::fromString(d->SessionProperties.value(expiresKey), Qt::ISODate);
}

QString zorbXnatSession::sessionId() const
{
  Q_D(const zorbXnatSession);
  return d->SessionId;
}

QUrl zorbXnatSession::url() const
{
  Q_D(const zorbXnatSession);
  return d->LoginProfile.serverUrl();
}

QString zorbXnatSession::userName() const
{
  Q_D(const zorbXnatSession);
  return d->LoginProfile.userName();
}

QString zorbXnatSession::password() const
{
  Q_D(const zorbXnatSession);
  return d->LoginProfile.password();
}

zorbXnatLoginProfile zorbXnatSession::loginProfile() const
{
  Q_D(const zorbXnatSession);
  return d->LoginProfile;
}

QString zorbXnatSession::defaultDownloadDir() const
{
  Q_D(const zorbXnatSession);
  return d->DefaultDownloadDir;
}

void zorbXnatSession::setDefaultDownloadDir(const QString & path)
{
  Q_D(zorbXnatSession);
  if (QDir(path).exists())
  {
    d->DefaultDownloadDir = path;
    return;
  }
  // A missing directory is no error for the caller: the current directory takes its place and a
  // warning names both.
  d->DefaultDownloadDir = QDir::currentPath();
  qWarning().noquote() << QStringLiteral("Specified directory: [") + path +
                            QStringLiteral("] does not exists! Setting default filepath to :") + d->DefaultDownloadDir;
}

void zorbXnatSession::setHttpNetworkProxy(const QNetworkProxy & proxy)
{
  Q_D(zorbXnatSession);
  d->Client->setHttpNetworkProxy(proxy);
}

// Requests --------------------------------------------------------------------------------------

QUuid zorbXnatSession::httpGet(const QString & resource, const Parameters & parameters, const RawHeaders & rawHeaders)
{
  Q_D(zorbXnatSession);
  d->throwIfClosed();
  d->restartTimer();
  // Hands back the query's id, with which the caller collects the reply.
  return d->Client->get(resource, parameters, rawHeaders);
}

QUuid zorbXnatSession::httpPut(const QString & resource, const Parameters & parameters, const RawHeaders & rawHeaders)
{
  Q_D(zorbXnatSession);
  d->throwIfClosed();
  d->restartTimer();
  return d->Client->put(resource, parameters, rawHeaders);
}

QUuid zorbXnatSession::httpHead(const QString & resource)
{
  Q_D(zorbXnatSession);
  const QUuid queryId = d->Client->head(resource);
  d->restartTimer();
  return queryId;
}

const QMap<QByteArray, QByteArray> zorbXnatSession::httpHeadSync(const QUuid & queryId)
{
  Q_D(zorbXnatSession);
  // The reply taken here belongs to this method; the scoped pointer frees it on the throwing path
  // as well.
  const QScopedPointer<qFolioResult> reply(d->Client->takeResult(queryId));
  d->restartTimer();
  if (!reply)
  {
    d->throwTranslated(QStringLiteral("Sending HEAD request failed."));
  }
  return reply->rawHeaders();
}

QList<QVariantMap> zorbXnatSession::httpSync(const QUuid & queryId)
{
  Q_D(zorbXnatSession);
  d->throwIfClosed();
  const QScopedPointer<qFolioResult> reply(d->Client->takeResult(queryId));
  if (!reply)
  {
    d->throwTranslated(QStringLiteral("Syncing with http request failed."));
  }
  // Each reply collected here also moves the stored expiration.
  d->updateExpiration(reply->rawHeaders());
  return reply->results();
}

QList<zorbXnatObject *> zorbXnatSession::httpResults(const QUuid & queryId, const QString & schemaType)
{
  Q_D(zorbXnatSession);
  return d->results(queryId, schemaType);
}

bool zorbXnatSession::exists(const zorbXnatObject * object)
{
  Q_D(zorbXnatSession);
  // Only the status counts: a file is asked about with HEAD, and the GET of any other object ends
  // once its headers are in, so that the check never fetches what the server holds.
  const QString path = object->resourceUri();
  const bool isFile = dynamic_cast<const zorbXnatFile *>(object) != nullptr;
  // Any failure counts as not found, so false can also mean that the server was not reached.
  const bool found = d->Client->sync(isFile ? d->Client->head(path) : d->Client->probe(path));
  d->restartTimer();
  return found;
}

void zorbXnatSession::remove(zorbXnatObject * object)
{
  Q_D(zorbXnatSession);
  const bool removed = d->Client->sync(d->Client->del(object->resourceUri()));
  d->restartTimer();
  if (!removed)
  {
    d->throwTranslated(QStringLiteral("Error occurred while removing the data."));
  }
}

void zorbXnatSession::download(const QString & fileName, const QString & resource, const Parameters & parameters,
                               const RawHeaders & rawHeaders, const QString & md5)
{
  Q_D(zorbXnatSession);
  // The bytes take the file's name only once they are whole (and match the digest when one is
  // given); until then the file stays as it was.
  zorbXnatDownloadFile target(fileName, md5);
  // The client writes into target while the query runs, so target has to live until sync() has
  // returned.
  const QUuid queryId = d->Client->get(&target, resource, parameters, rawHeaders);
  if (queryId.isNull())
  {
    throw zorbXnatException(QStringLiteral("Downloading failed: could not write the file \"%1\".").arg(fileName));
  }
  // Listed while sync() waits, so that cancelDownloads() can find it. It is taken out before
  // anything below throws, or a finished query would stay in the set.
  d->Downloads.insert(queryId);
  const bool downloaded = d->Client->sync(queryId);
  d->Downloads.remove(queryId);
  d->restartTimer();
  if (!downloaded)
  {
    d->throwTranslated(QStringLiteral("Downloading failed."));
  }
  QString problem;
  // Reached after a complete transfer; on the throwing path above, target is destroyed without a
  // commit.
  if (!target.commit(problem))
  {
    throw zorbXnatException(QStringLiteral("Downloading failed: ") + problem);
  }
}

void zorbXnatSession::cancelDownloads()
{
  Q_D(zorbXnatSession);
  // Loops over a copy, because a query that ends may be removed from d->Downloads during the loop.
  for (const QUuid & queryId : QSet<QUuid>(d->Downloads)) // cancelling ends the query at once
  {
    d->Client->cancel(queryId);
  }
}

void zorbXnatSession::upload(zorbXnatFile * file, const Parameters & parameters, const RawHeaders & rawHeaders)
{
  Q_D(zorbXnatSession);
  const QString localPath = file->localFilePath();
  if (!QFile::exists(localPath))
  {
    throw zorbXnatException(QStringLiteral("Error uploading file! ") +
                            QStringLiteral("File \"%1\" does not exist!").arg(localPath));
  }
  const zorbXnatObject * resource = file->parent();
  // The parent is needed after the transfer to look up the remote digest, so its absence is found
  // before anything is sent.
  if (!resource)
  {
    throw zorbXnatException(QStringLiteral("Error uploading file! ") +
                            QStringLiteral("File \"%1\" belongs to no resource.").arg(file->name()));
  }
  // A refused upload leaves the server's file as it was: only a stored upload is checked (and
  // erased when it differs). The body streams from the file, which is digested on the way.
  zorbXnatDigestingFile local(localPath);
  const bool stored = d->Client->sync(d->Client->put(&local, file->resourceUri(), parameters, rawHeaders));
  d->restartTimer();
  if (!stored)
  {
    // HTTP status 409 means a conflict, here a file of that name on the server, and gets its own
    // message.
    if (d->Client->errorHttpStatus() == 409)
    {
      d->throwTranslated(QStringLiteral("Error uploading file! The file \"%1\" already exists on the server; it is "
                                        "replaced only when overwriting is asked for.")
                           .arg(file->name()));
    }
    d->throwTranslated(QStringLiteral("Error uploading file!"));
  }
  // A file that is not in the server's list gets "0", which is no MD5 digest of 32 hexadecimal
  // digits, so it is treated as unknown and not as different.
  const QString remoteDigest = zorbXnatFileDigests(*this, resource->resourceUri()).value(file->name(), QStringLiteral("0"));
  d->restartTimer();
  // Asked for after the transfer, since the digest is built up while the client reads the file.
  const QString localDigest = local.md5Hex();
  // A digest the file was listed with belongs to the copy just replaced: what the server holds now
  // is the upload, and a later download is checked against that (or nothing, when unknown).
  if (file->properties().contains(zorbXnatFile::FILE_DIGEST))
  {
    file->setProperty(zorbXnatFile::FILE_DIGEST, zorbXnatDigest::isDigest(remoteDigest) ? remoteDigest : QString());
  }
  // Digests are numbers: servers that write them in upper case agree with the local one.
  if (!localDigest.isEmpty() && zorbXnatDigest::isDigest(remoteDigest))
  {
    if (!zorbXnatDigest::same(localDigest, remoteDigest))
    {
      // Removed before the throw, so that a damaged copy does not stay on the server. If erase()
      // itself throws, that exception goes out instead of the one below.
      file->erase();
      d->restartTimer();
      throw zorbXnatException(QStringLiteral("Upload failed! An error occurred during file upload.") +
                              QStringLiteral(" The server holds the file \"%1\" with the MD5 digest %2, but the local "
                                             "file has %3; the file was removed from the server again.")
                                .arg(file->name(), remoteDigest, localDigest));
    }
    return;
  }
  qWarning().noquote() << QStringLiteral("Could not validate file upload! Remote MD5: ") + remoteDigest;
}

// Slots -----------------------------------------------------------------------------------------

void zorbXnatSession::processResult(QUuid, QList<QVariantMap>) {}

void zorbXnatSession::onProgress(QUuid, double) {}

void zorbXnatSession::emitTimeOut()
{
  Q_D(zorbXnatSession);
  // The timer runs out twice. The first time the flag is set: it is cleared, the timer starts
  // again with FinalInterval and aboutToTimeOut() is emitted. If nothing restarts the cycle, the
  // second time ends in timedOut(). Without clearing the flag the warning would repeat and
  // timedOut() would never come.
  if (d->WarningPhase)
  {
    d->WarningPhase = false;
    // Started before the signal, so that a slot which answers the warning with a request can still
    // restart the timer.
    d->TimeOutTimer->start(d->FinalInterval);
    emit aboutToTimeOut();
  }
  else
  {
    // A repeating timer would otherwise report the same time-out again after each interval.
    d->TimeOutTimer->stop();
    emit timedOut();
  }
}
