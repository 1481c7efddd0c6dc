#include "qFolioAPIPrivate.h"

#include "qFolioResult.h"

#include <QSslSocket>
#include <QTimer>

qFolioAPIPrivate::qFolioAPIPrivate(qFolioAPI * q)
  : q_ptr(q)
{
}

qFolioAPIPrivate::~qFolioAPIPrivate()
{
  // Replies still under way must not reach the results and devices that go with this client.
  if (NetworkManager)
  {
    NetworkManager->disconnect(this);
    for (QNetworkReply * reply : NetworkManager->findChildren<QNetworkReply *>())
    {
      reply->disconnect(this);
      for (qFolioResult * writer : reply->findChildren<qFolioResult *>())
      {
        writer->setDevice(nullptr);
      }
      reply->abort();
    }
    NetworkManager->deleteLater();
  }
  qDeleteAll(Results);
}

void qFolioAPIPrivate::init()
{
  NetworkManager = new QNetworkAccessManager();
  connect(NetworkManager, &QNetworkAccessManager::finished, this, &qFolioAPIPrivate::processReply);
  if (QSslSocket::supportsSsl())
  {
    connect(NetworkManager, &QNetworkAccessManager::sslErrors, this, &qFolioAPIPrivate::onSslErrors);
  }
}

QUuid qFolioAPIPrivate::queryIdOf(const QObject * reply)
{
  return reply ? QUuid(reply->property("uuid").toString()) : QUuid();
}

QString qFolioAPIPrivate::errorText(const QUuid & queryId, const QString & text)
{
  return queryId.toString() + QStringLiteral(": ") + qFolioAPI::withoutUserInfo(text);
}

void qFolioAPIPrivate::registerQuery(QNetworkReply * reply)
{
  if (TimeOut > 0)
  {
    auto timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &qFolioAPIPrivate::queryTimeOut);
    timer->start(TimeOut);
  }
  const QUuid queryId = QUuid::createUuid();
  reply->setProperty("uuid", queryId.toString());
  Results.insert(queryId, new qFolioResult(queryId));
}

void qFolioAPIPrivate::processReply(QNetworkReply * reply)
{
  Q_Q(qFolioAPI);
  const QUuid queryId = queryIdOf(reply);
  qFolioResult * result = Results.value(queryId);
  // The writer of a device GET takes the rest of the body first, so that the device is complete
  // (or known to have failed) before the query counts as done.
  qFolioResult * writer = reply->findChild<qFolioResult *>(QString(), Qt::FindDirectChildrenOnly);
  bool deviceFailed = false;
  if (writer)
  {
    writer->downloadReadyRead();
    writer->downloadFinished();
    deviceFailed = writer->m_DeviceFailed;
  }
  if (result)
  {
    const QNetworkReply::NetworkError code = reply->error();
    if (deviceFailed)
    {
      result->setError(errorText(queryId, QStringLiteral("Could not write the downloaded data!")), qFolioAPI::ErrorFile);
    }
    else if (code != QNetworkReply::NoError)
    {
      qFolioAPI::ErrorType kind = qFolioAPI::ErrorNetwork;
      if (code == QNetworkReply::TimeoutError)
      {
        kind = qFolioAPI::ErrorTimeout;
      }
      else if (code == QNetworkReply::SslHandshakeFailedError)
      {
        kind = qFolioAPI::ErrorSsl;
      }
      else if (code == QNetworkReply::AuthenticationRequiredError)
      {
        kind = qFolioAPI::ErrorAuthentication;
      }
      result->setError(errorText(queryId, QString::number(int(code)) + QStringLiteral(": ") + reply->errorString()), kind);
    }
    else
    {
      q->parseResponse(result, reply->readAll());
    }
    for (const QNetworkReply::RawHeaderPair & pair : reply->rawHeaderPairs())
    {
      result->setRawHeader(pair.first, pair.second);
    }
  }
  reply->close();
  reply->deleteLater();
}

void qFolioAPIPrivate::queryTimeOut()
{
  auto timer = qobject_cast<QTimer *>(sender());
  auto reply = timer ? qobject_cast<QNetworkReply *>(timer->parent()) : nullptr;
  if (reply)
  {
    reply->abort();
  }
}

void qFolioAPIPrivate::queryProgress(qint64, qint64)
{
  auto reply = qobject_cast<QNetworkReply *>(sender());
  auto timer = reply ? reply->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (timer)
  {
    timer->start();
  }
}

void qFolioAPIPrivate::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
  Q_Q(qFolioAPI);
  emit q->progress(queryIdOf(sender()), double(bytesReceived) / double(bytesTotal));
}

void qFolioAPIPrivate::uploadProgress(qint64 bytesSent, qint64 bytesTotal)
{
  Q_Q(qFolioAPI);
  auto reply = qobject_cast<QNetworkReply *>(sender());
  if (reply)
  {
    emit q->progress(queryIdOf(reply), double(bytesSent) / double(bytesTotal));
  }
}

void qFolioAPIPrivate::onSslErrors(QNetworkReply * reply, QList<QSslError> errors)
{
  if (SuppressSslErrors)
  {
    reply->ignoreSslErrors();
    return;
  }
  QStringList texts;
  for (const QSslError & error : errors)
  {
    texts << error.errorString();
  }
  const QString message = QStringLiteral("SSL error%1 occurred: %2")
                            .arg(errors.isEmpty() ? QStringLiteral(" has") : QStringLiteral("s have"),
                                 texts.join(QStringLiteral(", ")));
  qFolioResult * result = Results.value(queryIdOf(reply));
  if (result)
  {
    result->setError(message, qFolioAPI::ErrorSsl);
  }
}
