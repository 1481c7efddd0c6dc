/*
 * Speaks a JSON protocol on top of the general REST client by overriding two of its steps:
 * building the request URL and reading the reply. A reply is checked first for its status, then
 * for its data, and its maps go both into the query's result object and out through a signal. The
 * static query wraps a whole exchange, with a client and a collector of its own, and folds
 * failures into the returned maps.
 */
#include "qFolioMidasAPI.h"

#include "qFolioMidasAPIResult.h"
#include "qFolioResult.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

qFolioMidasAPI::qFolioMidasAPI(QObject * parent)
  : qFolioAPI(parent)
{
}

qFolioMidasAPI::~qFolioMidasAPI() = default;

QString qFolioMidasAPI::midasUrl() const
{
  return serverUrl();
}

void qFolioMidasAPI::setMidasUrl(const QString & url)
{
  setServerUrl(url);
}

QUrl qFolioMidasAPI::createUrl(const QString & method, const Parameters & parameters)
{
  // The path is the same for each request, so the method travels as a query item: a parameter a=1
  // and the method m give /api/json?a=1&method=m.
  QUrl url = qFolioAPI::createUrl(QStringLiteral("/api/json"), parameters);
  if (!method.isEmpty())
  {
    appendQueryItem(url, QStringLiteral("method"), method);
  }
  return url;
}

void qFolioMidasAPI::parseResponse(qFolioResult * result, const QByteArray & response)
{
  const QUuid queryId = result->queryId();
  // Text that is not JSON yields an empty object, which then fails both the status check and the
  // data check below.
  const QJsonObject reply = QJsonDocument::fromJson(response).object();

  const QString status = scalarText(reply.value(QStringLiteral("stat")));
  if (status != QLatin1String("ok"))
  {
    const QString text = QStringLiteral("Error while parsing outputs:") + QStringLiteral(" status: ") + status +
                         QStringLiteral(" code: ") +
                         QString::number(reply.value(QStringLiteral("code")).toVariant().toLongLong()) +
                         QStringLiteral(" msg: ") + scalarText(reply.value(QStringLiteral("message")));
    result->setError(text, ErrorResponseParse);
    emit errorReceived(queryId, text);
  }

  const QJsonValue data = reply.value(QStringLiteral("data"));
  if (!data.isObject() && !data.isArray())
  {
    const QString dataText = scalarText(data);
    const QString text = dataText.isEmpty() ? QStringLiteral("No data") : QStringLiteral("Bad data: ") + dataText;
    result->setError(text, ErrorResponseParse);
    emit errorReceived(queryId, text);
  }

  QList<QVariantMap> maps;
  if (data.isArray())
  {
    for (const QJsonValue & element : data.toArray())
    {
      appendScriptValueToVariantMapList(maps, element);
    }
  }
  else
  {
    appendScriptValueToVariantMapList(maps, data);
  }
  // Storing the maps does not clear an error set above, so the result still counts as failed.
  result->setResult(maps);
  emit resultReceived(queryId, maps);
}

QList<QVariantMap> qFolioMidasAPI::synchronousQuery(bool & ok, const QString & url, const QString & method,
                                                    const QMap<QString, QString> & parameters, int timeOut)
{
  qFolioMidasAPI api;
  api.setMidasUrl(url);
  api.setTimeOut(timeOut);
  qFolioMidasAPIResult reported;
  connect(&api, &qFolioMidasAPI::resultReceived, &reported, &qFolioMidasAPIResult::setResult);
  connect(&api, &qFolioMidasAPI::errorReceived, &reported, &qFolioMidasAPIResult::setError);
  // Waiting for the query's result also ends on a failure of the transport (a network error, the
  // time-out), which neither signal reports: its text is then the error.
  const QScopedPointer<qFolioResult> outcome(api.takeResult(api.get(method, parameters)));
  // An error text that a signal brought wins; the client's own is used only when there is none.
  if (!outcome && reported.error.isNull())
  {
    reported.error = api.errorString();
  }
  ok = reported.error.isNull();
  QList<QVariantMap> maps = reported.result;
  if (!ok)
  {
    // Put in front, so that maps which arrived along with the error follow it.
    maps.prepend({ { QStringLiteral("queryError"), reported.error } });
  }
  if (maps.isEmpty())
  {
    maps.prepend({ { QStringLiteral("queryError"), tr("Unknown error") } });
  }
  return maps;
}
