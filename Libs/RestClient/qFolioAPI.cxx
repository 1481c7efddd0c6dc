/*
 * Sends REST requests through one network manager and lets the caller collect each outcome later
 * by a QUuid. A verb method builds a URL, passes it to sendRequest, which prepares the headers,
 * starts the reply and registers it with the private object, and returns the id kept in the
 * reply's "uuid" property. When the reply ends, the private object's processReply finds the
 * waiting qFolioResult under that id and fills it, through parseResponse for a plain success. The
 * caller must then use sync or takeResult, which wait, remove the entry from the shared Results
 * map and record a failure for the error getters. Settings live in the private object and are read
 * as requests are made or answered, not copied at construction.
 */
#include "qFolioAPI.h"

#include "qFolioAPIPrivate.h"
#include "qFolioResult.h"
#include "qFolioUploadFile.h"

#include <QFile>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTimer>

namespace
{
// The query id and the result maps travel through signals and slots, queued ones included.
const int registeredTypes = [] {
  // Runs during static initialisation, before a client can be constructed; the int exists only to
  // give the initialiser something to set.
  qRegisterMetaType<QUuid>("QUuid");
  qRegisterMetaType<QList<QVariantMap>>("QList<QVariantMap>");
  qRegisterMetaType<qFolioAPI::RawHeaders>("qFolioAPI::RawHeaders");
  return 0;
}();
} // namespace

// init creates the network manager and connects its finished signal to processReply, so it has to
// run before the first request.
qFolioAPI::qFolioAPI(QObject * parent)
  : QObject(parent)
  , d_ptr(new qFolioAPIPrivate(this))
{
  Q_D(qFolioAPI);
  d->init();
}

// Defined here because the scoped pointer needs the complete private class to delete it, and the
// header only declares that class. Its destructor aborts replies still under way and deletes
// results nobody took.
qFolioAPI::~qFolioAPI() = default;

// Settings --------------------------------------------------------------------------------------

QString qFolioAPI::serverUrl() const
{
  Q_D(const qFolioAPI);
  return d->ServerUrl;
}

void qFolioAPI::setServerUrl(const QString & serverUrl)
{
  Q_D(qFolioAPI);
  d->ServerUrl = serverUrl;
}

int qFolioAPI::timeOut() const
{
  Q_D(const qFolioAPI);
  return d->TimeOut;
}

// registerQuery reads the value when a request is sent: a query under way keeps the interval its
// stall timer was started with, and one sent without a limit has no timer at all.
void qFolioAPI::setTimeOut(int milliseconds)
{
  Q_D(qFolioAPI);
  d->TimeOut = milliseconds;
}

qFolioAPI::RawHeaders qFolioAPI::defaultRawHeaders() const
{
  Q_D(const qFolioAPI);
  return d->DefaultRawHeaders;
}

void qFolioAPI::setDefaultRawHeaders(const RawHeaders & headers)
{
  Q_D(qFolioAPI);
  d->DefaultRawHeaders = headers;
}

bool qFolioAPI::suppressSslErrors() const
{
  Q_D(const qFolioAPI);
  return d->SuppressSslErrors;
}

// Read when a certificate error is reported, not when the request is sent, so a change also
// reaches queries already under way.
void qFolioAPI::setSuppressSslErrors(bool suppress)
{
  Q_D(qFolioAPI);
  d->SuppressSslErrors = suppress;
}

bool qFolioAPI::setCaBundle(const QString & fileName)
{
  Q_D(qFolioAPI);
  // Open connections keep the trust they were made with: new requests must get new ones.
  if (fileName.isEmpty())
  {
    d->CaBundle.clear();
    d->NetworkManager->clearConnectionCache();
    return true;
  }
  // FixedString takes the name literally; as a pattern, a file name with "*" or "[" in it could
  // match other files or none.
  const QList<QSslCertificate> certificates = QSslCertificate::fromPath(fileName, QSsl::Pem,
                                                                        QSslCertificate::PatternSyntax::FixedString);
  // Leaving before anything is assigned keeps the earlier bundle and its connections in force.
  if (certificates.isEmpty())
  {
    return false;
  }
  d->SslConfiguration = QSslConfiguration::defaultConfiguration();
  // setCaCertificates replaces the whole list, so the system's certificates are added back; with
  // the file's alone, servers known only to the system would be refused.
  d->SslConfiguration->setCaCertificates(QSslConfiguration::systemCaCertificates() + certificates);
  d->CaBundle = fileName;
  d->NetworkManager->clearConnectionCache();
  return true;
}

QString qFolioAPI::caBundle() const
{
  Q_D(const qFolioAPI);
  return d->CaBundle;
}

void qFolioAPI::setHttpNetworkProxy(const QNetworkProxy & proxy)
{
  Q_D(qFolioAPI);
  d->NetworkManager->setProxy(proxy);
}

// Requests --------------------------------------------------------------------------------------

void qFolioAPI::appendQueryItem(QUrl & url, const QString & key, const QString & value)
{
  // Encoded in full, so that '+', '&', '#' and '%' in a value reach the server as they are.
  QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
  // The separator is needed only after an existing item, either from the resource text or from an
  // earlier call. With "x=1" present, key "q" and value "a+b&c" give "x=1&q=a%2Bb%26c"; a bare "?"
  // at the end of the resource gets no "&".
  if (url.hasQuery() && !query.isEmpty())
  {
    query += '&';
  }
  query += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
  url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
}

// No slash is put between the two texts: a server URL ending in "/app" with resource "data" gives
// "/appdata", so one side has to bring it. A resource may carry its own query, which the
// parameters then extend.
QUrl qFolioAPI::createUrl(const QString & resource, const Parameters & parameters)
{
  Q_D(qFolioAPI);
  QUrl url(d->ServerUrl + resource, QUrl::TolerantMode);
  for (auto parameter = parameters.cbegin(); parameter != parameters.cend(); ++parameter)
  {
    appendQueryItem(url, parameter.key(), parameter.value());
  }
  return url;
}

namespace
{
QNetworkRequest prepareRequest(const qFolioAPIPrivate * d, const QUrl & url, const qFolioAPI::RawHeaders & rawHeaders)
{
  QNetworkRequest request(url);
  // Cookies go only where the caller puts them (the XNAT session sends its own).
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  // Request headers are replaced by name regardless of case, so the call's win over the defaults.
  for (auto header = d->DefaultRawHeaders.cbegin(); header != d->DefaultRawHeaders.cend(); ++header)
  {
    request.setRawHeader(header.key(), header.value());
  }
  for (auto header = rawHeaders.cbegin(); header != rawHeaders.cend(); ++header)
  {
    request.setRawHeader(header.key(), header.value());
  }
  // CaBundle decides, not the stored configuration: clearing the bundle empties the name only and
  // leaves the old SslConfiguration in place, unused.
  if (!d->CaBundle.isEmpty() && d->SslConfiguration && url.scheme() == QLatin1String("https"))
  {
    request.setSslConfiguration(*d->SslConfiguration);
  }
  return request;
}
} // namespace

// Only PUT and POST send `data`; the other operations ignore it. An operation outside the five
// returns null before anything is registered, and queryIdOf turns that into the null id.
QNetworkReply * qFolioAPI::sendRequest(QNetworkAccessManager::Operation operation, const QUrl & url,
                                       const RawHeaders & rawHeaders, const QByteArray & data)
{
  Q_D(qFolioAPI);
  const QNetworkRequest request = prepareRequest(d, url, rawHeaders);
  QNetworkReply * reply = nullptr;
  switch (operation)
  {
    case QNetworkAccessManager::HeadOperation:
      reply = d->NetworkManager->head(request);
      break;
    case QNetworkAccessManager::GetOperation:
      reply = d->NetworkManager->get(request);
      break;
    case QNetworkAccessManager::PutOperation:
      reply = d->NetworkManager->put(request, data);
      break;
    case QNetworkAccessManager::PostOperation:
      reply = d->NetworkManager->post(request, data);
      break;
    case QNetworkAccessManager::DeleteOperation:
      reply = d->NetworkManager->deleteResource(request);
      break;
    default:
      return nullptr;
  }
  // processReply looks the result up by the id set here, so the reply must be registered before
  // control goes back to the event loop.
  d->registerQuery(reply);
  return reply;
}

// Streams the body for PUT and POST; any other operation goes to the overload above with an empty
// body, and the device is not read. The device must stay alive and open until the reply has
// finished.
QNetworkReply * qFolioAPI::sendRequest(QNetworkAccessManager::Operation operation, const QUrl & url,
                                       const RawHeaders & rawHeaders, QIODevice * device)
{
  Q_D(qFolioAPI);
  const QNetworkRequest request = prepareRequest(d, url, rawHeaders);
  QNetworkReply * reply = nullptr;
  switch (operation)
  {
    case QNetworkAccessManager::PutOperation:
      reply = d->NetworkManager->put(request, device);
      break;
    case QNetworkAccessManager::PostOperation:
      reply = d->NetworkManager->post(request, device);
      break;
    default:
      return sendRequest(operation, url, rawHeaders, QByteArray());
  }
  d->registerQuery(reply);
  return reply;
}

// The URL comes from the virtual createUrl, as in the other verbs, so an override there changes
// them all.
QUuid qFolioAPI::get(const QString & resource, const Parameters & parameters, const RawHeaders & rawHeaders)
{
  return qFolioAPIPrivate::queryIdOf(
    sendRequest(QNetworkAccessManager::GetOperation, createUrl(resource, parameters), rawHeaders));
}

QUuid qFolioAPI::head(const QString & resource, const Parameters & parameters, const RawHeaders & rawHeaders)
{
  return qFolioAPIPrivate::queryIdOf(
    sendRequest(QNetworkAccessManager::HeadOperation, createUrl(resource, parameters), rawHeaders));
}

// Once the headers show a status from 200 to 299, skipBody marks the reply "bodySkipped" and
// aborts it. processReply tests that mark before the error code, which is why the abort counts as
// a success. For a status such as 404 the body is read on, and its start goes into the error text.
QUuid qFolioAPI::probe(const QString & resource, const Parameters & parameters, const RawHeaders & rawHeaders)
{
  Q_D(qFolioAPI);
  QNetworkReply * reply = sendRequest(QNetworkAccessManager::GetOperation, createUrl(resource, parameters), rawHeaders);
  // Nothing of the body is wanted: a small read buffer keeps the network layer from taking in
  // more than a few pieces of it before the headers are seen.
  reply->setReadBufferSize(1 << 14);
  connect(reply, &QNetworkReply::metaDataChanged, d, &qFolioAPIPrivate::skipBody);
  return qFolioAPIPrivate::queryIdOf(reply);
}

// Sends an empty body; content goes through the device overload or upload.
QUuid qFolioAPI::put(const QString & resource, const Parameters & parameters, const RawHeaders & rawHeaders)
{
  return qFolioAPIPrivate::queryIdOf(
    sendRequest(QNetworkAccessManager::PutOperation, createUrl(resource, parameters), rawHeaders));
}

QUuid qFolioAPI::post(const QString & resource, const Parameters & parameters, const RawHeaders & rawHeaders)
{
  return qFolioAPIPrivate::queryIdOf(
    sendRequest(QNetworkAccessManager::PostOperation, createUrl(resource, parameters), rawHeaders));
}

QUuid qFolioAPI::del(const QString & resource, const Parameters & parameters, const RawHeaders & rawHeaders)
{
  return qFolioAPIPrivate::queryIdOf(
    sendRequest(QNetworkAccessManager::DeleteOperation, createUrl(resource, parameters), rawHeaders));
}

QUuid qFolioAPI::get(QIODevice * device, const QString & resource, const Parameters & parameters,
                     const RawHeaders & rawHeaders)
{
  Q_D(qFolioAPI);
  const QUrl url = createUrl(resource, parameters);
  // Opened before sending, so a device that fails to open costs no request and leaves no entry in
  // Results.
  if (!device || !device->open(QIODevice::WriteOnly))
  {
    return QUuid();
  }
  QNetworkReply * reply = sendRequest(QNetworkAccessManager::GetOperation, url, rawHeaders);
  const QUuid queryId = qFolioAPIPrivate::queryIdOf(reply);
  // A second result, owned by the reply, writes the body into the device piece by piece.
  // At most this much of the body waits in memory: the network thread pauses until the device
  // has taken it (without a limit a fast server fills memory with the whole body). Over TLS a
  // limit of 64 KiB downloads faster than 1 MiB (measured with Qt 5.15: about 3.3 s against 5.4 s
  // for 1 GiB from the stand-in server), over plain HTTP slower (2.9 s against 1.4 s).
  reply->setReadBufferSize(url.scheme() == QLatin1String("https") ? (1 << 16) : (1 << 20));
  // The writer shares the query id but is not the result in Results, which is the one sync waits
  // on. processReply finds the writer as a direct child of the reply, so it must keep that parent,
  // and the two are deleted together.
  auto writer = new qFolioResult(queryId, reply);
  writer->setDevice(device);
  connect(reply, &QNetworkReply::downloadProgress, d, &qFolioAPIPrivate::downloadProgress);
  connect(reply, &QNetworkReply::readyRead, writer, &qFolioResult::downloadReadyRead);
  // processReply also calls downloadReadyRead and downloadFinished itself, to complete the device
  // before the query counts as done; both must therefore bear being called again at the end.
  connect(reply, &QNetworkReply::finished, writer, &qFolioResult::downloadFinished);
  return queryId;
}

QUuid qFolioAPI::download(const QString & fileName, const QString & resource, const Parameters & parameters,
                          const RawHeaders & rawHeaders)
{
  Q_D(qFolioAPI);
  auto file = new QFile(fileName);
  const QUuid queryId = get(file, resource, parameters, rawHeaders);
  if (queryId.isNull())
  {
    // With no query there is no result to own the file, so it is deleted here.
    delete file;
    return queryId;
  }
  // From here the file lives as long as the registered result: sync deletes both, and after
  // takeResult they belong to the caller.
  file->setParent(d->Results.value(queryId));
  return queryId;
}

QUuid qFolioAPI::put(QIODevice * device, const QString & resource, const Parameters & parameters,
                     const RawHeaders & rawHeaders)
{
  Q_D(qFolioAPI);
  const QUrl url = createUrl(resource, parameters);
  // A device already open for reading is used as it stands, from its current position; otherwise
  // it is opened here.
  const bool readable = device && ((device->isOpen() && device->isReadable()) || device->open(QIODevice::ReadOnly));
  if (!readable)
  {
    // The failure becomes a query of its own without any request, so the caller gets a usable id
    // and meets the error in sync or takeResult like any other.
    const QUuid queryId = QUuid::createUuid();
    auto result = new qFolioResult(queryId);
    qFolioFailure failure;
    failure.kind = ErrorFile;
    failure.reason = QStringLiteral("Could not open file for upload!");
    result->setFailure(qFolioAPIPrivate::errorText(queryId, failure.reason), failure);
    d->Results.insert(queryId, result);
    return queryId;
  }
  // The body streams from the device; it stays open until the reply has finished.
  QNetworkReply * reply = sendRequest(QNetworkAccessManager::PutOperation, url, rawHeaders, device);
  const QUuid queryId = qFolioAPIPrivate::queryIdOf(reply);
  // sendRequest has just registered this id, so the lookup finds its result. No separate writer is
  // needed, unlike in the device GET, since the device is only read.
  qFolioResult * result = d->Results.value(queryId);
  result->setDevice(device);
  connect(reply, &QNetworkReply::uploadProgress, d, &qFolioAPIPrivate::uploadProgress);
  connect(reply, &QNetworkReply::finished, result, &qFolioResult::uploadFinished);
  return queryId;
}

QUuid qFolioAPI::upload(const QString & fileName, const QString & resource, const Parameters & parameters,
                        const RawHeaders & rawHeaders)
{
  Q_D(qFolioAPI);
  auto file = new qFolioUploadFile(fileName);
  const QUuid queryId = put(file, resource, parameters, rawHeaders);
  // Unlike the device GET, put registers a result even when the file cannot be opened, so there is
  // always an owner for the file and no branch that deletes it.
  file->setParent(d->Results.value(queryId));
  return queryId;
}

// processReply calls this only for a reply that ended without error and was not cancelled,
// stalled, skipped or hit by a device failure. Derived clients override it to read the body, which
// is dropped here.
void qFolioAPI::parseResponse(qFolioResult * result, const QByteArray &)
{
  result->setResult(QList<QVariantMap>());
}

// Waiting ---------------------------------------------------------------------------------------

void qFolioAPI::cancel(const QUuid & queryId)
{
  Q_D(qFolioAPI);
  if (queryId.isNull() || !d->NetworkManager)
  {
    return;
  }
  // Replies are children of the manager, and a finished one stays there until its deferred
  // deletion, hence the isFinished test.
  for (QNetworkReply * reply : d->NetworkManager->findChildren<QNetworkReply *>())
  {
    if (qFolioAPIPrivate::queryIdOf(reply) == queryId && !reply->isFinished())
    {
      // Must be set before abort, which emits finished: processReply can run inside that call and
      // reads the mark to tell a cancellation from a network error.
      reply->setProperty("cancelled", true);
      reply->abort();
      return;
    }
  }
}

bool qFolioAPI::sync(const QUuid & queryId)
{
  QList<QVariantMap> dropped;
  return sync(queryId, dropped);
}

bool qFolioAPI::sync(const QUuid & queryId, QList<QVariantMap> & result)
{
  Q_D(qFolioAPI);
  // Emptied first, so an unknown id leaves no maps from an earlier call.
  result.clear();
  qFolioResult * queryResult = d->Results.value(queryId);
  if (!queryResult)
  {
    d->setUnknownQuery(queryId);
    return false;
  }
  const bool succeeded = queryResult->waitForDone();
  // Removed only after the wait, because processReply needs the entry to deliver the outcome. A
  // second sync on the same id then fails with ErrorUnknownQuery.
  d->Results.remove(queryId);
  QList<QVariantMap> maps = queryResult->results();
  if (!succeeded)
  {
    QVariantMap errorMap;
    errorMap.insert(QStringLiteral("queryError"), queryResult->error());
    // The error map goes first, ahead of maps the result already held: a failed query with two
    // maps gives three, the error at index 0.
    maps.prepend(errorMap);
    d->Failure = queryResult->failure();
    d->ErrorString = queryResult->error();
  }
  result = maps;
  delete queryResult;
  return succeeded;
}

// Waits and removes as sync does, but on success the result is neither deleted nor left in
// Results, so this client's destructor will not delete it either.
qFolioResult * qFolioAPI::takeResult(const QUuid & queryId)
{
  Q_D(qFolioAPI);
  qFolioResult * queryResult = d->Results.value(queryId);
  if (!queryResult)
  {
    d->setUnknownQuery(queryId);
    return nullptr;
  }
  const bool succeeded = queryResult->waitForDone();
  d->Results.remove(queryId);
  if (succeeded)
  {
    return queryResult;
  }
  d->Failure = queryResult->failure();
  d->ErrorString = queryResult->error();
  delete queryResult;
  return nullptr;
}

// A success does not reset the stored failure, so this is meaningful only after sync or takeResult
// has reported one; the same holds for the three getters below.
qFolioAPI::ErrorType qFolioAPI::error() const
{
  Q_D(const qFolioAPI);
  return d->Failure.kind;
}

QString qFolioAPI::errorString() const
{
  Q_D(const qFolioAPI);
  return d->ErrorString;
}

int qFolioAPI::errorHttpStatus() const
{
  Q_D(const qFolioAPI);
  return d->Failure.httpStatus;
}

qFolioFailure qFolioAPI::failure() const
{
  Q_D(const qFolioAPI);
  return d->Failure;
}

// Helpers ---------------------------------------------------------------------------------------

QString qFolioAPI::scalarText(const QJsonValue & value)
{
  switch (value.type())
  {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Double:
      // The shortest form that reads back as the same double: 3.0 gives "3" and 0.1 gives "0.1",
      // without trailing digits.
      return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
      return QStringLiteral("null");
    default:
      return QString();
  }
}

QVariantMap qFolioAPI::scriptValueToMap(const QJsonValue & value)
{
  return value.isObject() ? value.toObject().toVariantMap() : QVariantMap();
}

void qFolioAPI::appendScriptValueToVariantMapList(QList<QVariantMap> & result, const QJsonValue & value)
{
  const QVariantMap map = scriptValueToMap(value);
  // An empty object is dropped just like a non-object, so the list can end up shorter than the
  // JSON array it was built from.
  if (!map.isEmpty())
  {
    result.append(map);
  }
}

QString qFolioAPI::qVariantMapListToString(const QList<QVariantMap> & list)
{
  QStringList lines;
  for (const QVariantMap & map : list)
  {
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
    {
      // Both places are filled in one call, so a "%2" inside a key stays as text. A nested map has
      // no string form and leaves only "key: ".
      lines << QStringLiteral("%1: %2").arg(entry.key(), entry.value().toString());
    }
  }
  return lines.join(QLatin1Char('\n'));
}

QString qFolioAPI::withoutUserInfo(const QString & text)
{
  // scheme "://" then user info up to the last "@" before the host part ends.
  static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/?#\\s]*@"));
  QString cleaned = text;
  cleaned.replace(userInfo, QStringLiteral("\\1"));
  return cleaned;
}
