#include "zorbXnatAPI.h"

#include "qFolioResult.h"
#include "zorbXnatBackground.h"
#include "zorbXnatListingTableBuilder.h"
#include "zorbXnatResourceCatalogXmlParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSharedPointer>
#include <QThread>

#include <limits>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace
{
/** An ASCII letter, then letters, digits and underscores, and nothing else. */
const QRegularExpression & identifierPattern()
{
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z][a-zA-Z0-9_]*")));
  return pattern;
}

/** JSON bodies from this size on (some thousand listing rows) are read on a worker thread. */
const int defaultBackgroundParseSize = 256 * 1024;

/** The property of a query's result that holds the table its body was read into. */
const char * const listingTableProperty = "zorbXnatListingTable";

/** The most of a plain GET's body that waits in its reply before the transfer pauses: what a
 *  successful reply brings is taken in pieces of about this size as it arrives. */
const qint64 bodyPiece = 1 << 20;

/** The largest length a server's "Content-Length" makes room for at once. */
const qint64 largestRoom = 64 << 20;

/** Whether the reply's status is a success (2xx). */
bool isSuccess(const QNetworkReply * reply)
{
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  return status >= 200 && status < 300;
}

/** Appends what the reply holds to `body`, in one copy. */
void takeArrived(QNetworkReply * reply, QByteArray & body)
{
  const qint64 available = reply->bytesAvailable();
  const qint64 needed = qint64(body.size()) + available;
  if (available <= 0 || needed > std::numeric_limits<int>::max() - 64)
  {
    return;
  }
  if (body.capacity() < needed)
  {
    // Room for the whole body when the server tells its length, so that it is never moved.
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    const qint64 room = length >= needed && length <= largestRoom ? length : 2 * needed;
    body.reserve(int(qMin<qint64>(room, std::numeric_limits<int>::max() - 64)));
  }
  const int present = body.size();
  body.resize(int(needed));
  body.resize(present + int(qMax<qint64>(reply->read(body.data() + present, available), 0)));
}

/** "ResultSet" / "Result" of a JSON body; undefined when it has none or is no JSON. */
QJsonValue resultMember(const QByteArray & body)
{
  return QJsonDocument::fromJson(body)
    .object()
    .value(QStringLiteral("ResultSet"))
    .toObject()
    .value(QStringLiteral("Result"));
}

/** Calls `visit` with each member of a result: the elements of an array, else the result itself. */
template <class Visit>
void forEachMember(const QJsonValue & resultValue, Visit visit)
{
  if (resultValue.isArray())
  {
    for (const QJsonValue & element : resultValue.toArray())
    {
      visit(element);
    }
  }
  else if (!resultValue.isUndefined())
  {
    visit(resultValue);
  }
}

QList<QVariantMap> mapsOf(const QJsonValue & resultValue)
{
  QList<QVariantMap> maps;
  forEachMember(resultValue,
                [&maps](const QJsonValue & member) { qFolioAPI::appendScriptValueToVariantMapList(maps, member); });
  return maps;
}

zorbXnatListingTable tableOf(const QJsonValue & resultValue, int bodySize)
{
  zorbXnatListingTableBuilder rows(bodySize);
  forEachMember(resultValue, [&rows](const QJsonValue & member) { rows.append(member.toObject()); });
  return rows.take();
}
} // namespace

zorbXnatAPI::zorbXnatAPI(QObject * parent)
  : qFolioAPI(parent)
  , m_BackgroundParseSize(defaultBackgroundParseSize)
{
}

zorbXnatAPI::~zorbXnatAPI() = default;

QUuid zorbXnatAPI::get(const QString & resource, const Parameters & parameters, const RawHeaders & rawHeaders)
{
  QUrl url = createUrl(resource, parameters);
  appendQueryItem(url, QStringLiteral("format"), QStringLiteral("json"));
  QNetworkReply * reply = sendRequest(QNetworkAccessManager::GetOperation, url, rawHeaders);
  const QUuid queryId(reply->property("uuid").toString());
  // A successful reply's body is taken as it arrives, a piece at a time (the transfer pauses while
  // a piece waits), so that this thread never copies many megabytes in one go, which would keep its
  // event loop waiting. An error's body stays with the reply, whole.
  reply->setReadBufferSize(bodyPiece);
  connect(reply, &QNetworkReply::metaDataChanged, this, [reply] {
    if (!isSuccess(reply))
    {
      reply->setReadBufferSize(0);
    }
  });
  const auto take = [this, reply, queryId] {
    if (isSuccess(reply))
    {
      takeArrived(reply, m_Bodies[queryId]);
    }
  };
  connect(reply, &QNetworkReply::readyRead, this, take);
  connect(reply, &QNetworkReply::readChannelFinished, this, take); // before the reply counts as finished
  connect(reply, &QObject::destroyed, this, [this, queryId] { m_Bodies.remove(queryId); });
  return queryId;
}

void zorbXnatAPI::parseResponse(qFolioResult * result, const QByteArray & rest)
{
  // What arrived before the end, then the rest.
  QByteArray response = m_Bodies.take(result->queryId());
  response.append(rest);
  QList<QVariantMap> maps;
  if (response.isEmpty())
  {
    // nothing to read
  }
  else if (response.startsWith("<html>"))
  {
    result->setError(QStringLiteral("Bad data: ") + QString::fromUtf8(response), ErrorResponseParse);
  }
  else if (response.startsWith("<?xml "))
  {
    if (response.contains("<cat:Catalog"))
    {
      zorbXnatResourceCatalogXmlParser parser;
      parser.setData(response);
      parser.parseXml(maps);
    }
  }
  else if (response.at(0) == '{')
  {
    if (response.size() >= m_BackgroundParseSize)
    {
      readInBackground(result, response);
      return;
    }
    const QJsonValue resultValue = resultMember(response);
    const QString error = badData(resultValue);
    if (!error.isEmpty())
    {
      result->setError(error, ErrorResponseParse);
    }
    maps = mapsOf(resultValue);
  }
  else
  {
    QVariantMap map;
    map.insert(QStringLiteral("content"), response);
    if (identifierPattern().match(QString::fromUtf8(response)).hasMatch())
    {
      map.insert(QStringLiteral("ID"), response);
    }
    maps.append(map);
  }
  result->setResult(maps);
}

void zorbXnatAPI::setBackgroundParseSize(int bytes)
{
  m_BackgroundParseSize = bytes;
}

QString zorbXnatAPI::badData(const QJsonValue & resultValue)
{
  const QString text = resultValue.isUndefined() || resultValue.isObject() ? QString() : scalarText(resultValue);
  return text.isEmpty() ? QString() : QStringLiteral("Bad data: ") + text;
}

void zorbXnatAPI::readInBackground(qFolioResult * result, const QByteArray & body)
{
  struct Read
  {
    zorbXnatListingTable Rows;
    QString Error;
  };
  const auto read = QSharedPointer<Read>::create();
  QThread * reader = QThread::create([read, body] {
    {
      const QJsonValue resultValue = resultMember(body);
      read->Error = badData(resultValue);
      read->Rows = tableOf(resultValue, body.size());
    }
#ifdef __GLIBC__
    // The document took several times the size of the body in small blocks, now free but kept by
    // the allocator between the blocks that stay: hand the pages back to the system.
    malloc_trim(0);
#endif
  });
  reader->setObjectName(QStringLiteral("XNAT reply reader"));
  connect(reader, &QThread::finished, reader, &QObject::deleteLater);
  // Back on this thread; nothing happens when the result is gone meanwhile.
  connect(reader, &QThread::finished, result, [result, read, body] {
    result->setProperty(listingTableProperty, QVariant::fromValue(read->Rows));
    if (!read->Error.isEmpty())
    {
      result->setError(read->Error, ErrorResponseParse);
    }
    // The maps, when someone asks for them, are made on a worker thread too.
    result->setDeferredResult([body] {
      QList<QVariantMap> maps;
      zorbXnatBackground::run(QStringLiteral("XNAT reply maps"), [&maps, &body] { maps = mapsOf(resultMember(body)); });
      return maps;
    });
  });
  reader->start();
}

zorbXnatListingTable zorbXnatAPI::listingTable(const qFolioResult & reply)
{
  const QVariant read = reply.property(listingTableProperty);
  if (read.isValid())
  {
    return read.value<zorbXnatListingTable>();
  }
  zorbXnatListingTableBuilder rows;
  for (const QVariantMap & map : reply.results())
  {
    rows.append(map);
  }
  return rows.take();
}
