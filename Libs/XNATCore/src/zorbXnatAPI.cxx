#include "zorbXnatAPI.h"

#include "qFolioResult.h"
#include "zorbXnatResourceCatalogXmlParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>

namespace
{
/** An ASCII letter, then letters, digits and underscores, and nothing else. */
const QRegularExpression & identifierPattern()
{
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z][a-zA-Z0-9_]*")));
  return pattern;
}
} // namespace

zorbXnatAPI::zorbXnatAPI(QObject * parent)
  : qFolioAPI(parent)
{
}

zorbXnatAPI::~zorbXnatAPI() = default;

QUuid zorbXnatAPI::get(const QString & resource, const Parameters & parameters, const RawHeaders & rawHeaders)
{
  QUrl url = createUrl(resource, parameters);
  appendQueryItem(url, QStringLiteral("format"), QStringLiteral("json"));
  QNetworkReply * reply = sendRequest(QNetworkAccessManager::GetOperation, url, rawHeaders);
  return QUuid(reply->property("uuid").toString());
}

void zorbXnatAPI::parseResponse(qFolioResult * result, const QByteArray & response)
{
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
    const QJsonValue resultValue = QJsonDocument::fromJson(response)
                                     .object()
                                     .value(QStringLiteral("ResultSet"))
                                     .toObject()
                                     .value(QStringLiteral("Result"));
    if (resultValue.isArray())
    {
      for (const QJsonValue & element : resultValue.toArray())
      {
        appendScriptValueToVariantMapList(maps, element);
      }
    }
    else if (!resultValue.isUndefined())
    {
      const QString text = scalarText(resultValue);
      if (!resultValue.isObject() && !text.isEmpty())
      {
        result->setError(QStringLiteral("Bad data: ") + text, ErrorResponseParse);
      }
      appendScriptValueToVariantMapList(maps, resultValue);
    }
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
