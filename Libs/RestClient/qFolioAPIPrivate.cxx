#include "qFolioAPIPrivate.h"

#include "qFolioResult.h"

#include <QRegularExpression>
#include <QSslSocket>
#include <QTimer>

namespace
{
/** How much of the text of an error reply's body is kept. */
const int errorTextLength = 300;
/** The name of a reply's stall timer (the network layer gives replies timers of its own). */
const char * const stallTimerName = "qFolioStallTimer";
/** The property holding the start of a body read as it arrived (a probe that is not let off). */
const char * const bodyStartName = "qFolioBodyStart";

/** Reads what has arrived of the reply's body, keeping only its start. */
void keepBodyStart(QNetworkReply * reply)
{
  QByteArray kept = reply->property(bodyStartName).toByteArray();
  const QByteArray arrived = reply->readAll();
  kept.append(arrived.left(qMax(0, qFolioAPIPrivate::ErrorBodyBytes - kept.size())));
  reply->setProperty(bodyStartName, kept);
}

/** The start of the reply's body: what was kept as it arrived, then what waits to be read. */
QByteArray bodyStart(QNetworkReply * reply)
{
  const QByteArray kept = reply->property(bodyStartName).toByteArray();
  return kept + reply->read(qMax(0, qFolioAPIPrivate::ErrorBodyBytes - kept.size()));
}
} // namespace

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

void qFolioAPIPrivate::setUnknownQuery(const QUuid & queryId)
{
  Failure = qFolioFailure();
  Failure.kind = qFolioAPI::ErrorUnknownQuery;
  Failure.reason = QStringLiteral("Unknown uuid %1").arg(queryId.toString());
  ErrorString = Failure.reason;
}

void qFolioAPIPrivate::registerQuery(QNetworkReply * reply)
{
  if (TimeOut > 0)
  {
    // A stall timer: every byte that arrives or leaves starts it anew, so only a request that
    // stands still for the whole time-out is ended, never a long transfer that keeps moving.
    auto timer = new QTimer(reply);
    timer->setObjectName(QLatin1String(stallTimerName));
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &qFolioAPIPrivate::queryTimeOut);
    connect(reply, &QNetworkReply::downloadProgress, this, &qFolioAPIPrivate::queryProgress);
    connect(reply, &QNetworkReply::uploadProgress, this, &qFolioAPIPrivate::queryProgress);
    timer->start(TimeOut);
  }
  const QUuid queryId = QUuid::createUuid();
  reply->setProperty("uuid", queryId.toString());
  Results.insert(queryId, new qFolioResult(queryId));
}

int qFolioAPIPrivate::httpStatusOf(const QNetworkReply * reply)
{
  return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QString qFolioAPIPrivate::plainReplyText(const QByteArray & body)
{
  static const QRegularExpression hidden(QStringLiteral("<(head|script|style)\\b.*?</\\1\\s*>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QString text = QString::fromUtf8(body);
  text.remove(hidden);
  text.replace(tag, QStringLiteral(" "));
  text.replace(QLatin1String("&lt;"), QLatin1String("<"));
  text.replace(QLatin1String("&gt;"), QLatin1String(">"));
  text.replace(QLatin1String("&quot;"), QLatin1String("\""));
  text.replace(QLatin1String("&#39;"), QLatin1String("'"));
  text.replace(QLatin1String("&#x27;"), QLatin1String("'"));
  text.replace(QLatin1String("&amp;"), QLatin1String("&"));
  text = text.replace(blanks, QStringLiteral(" ")).trimmed();
  QString escaped;
  for (const QChar c : qAsConst(text))
  {
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
    {
      escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    else
    {
      escaped += c;
    }
  }
  if (escaped.size() > errorTextLength)
  {
    escaped = escaped.left(errorTextLength - 3) + QStringLiteral("...");
  }
  return escaped;
}

QString qFolioAPIPrivate::failureText(QNetworkReply * reply, const QByteArray & body)
{
  QString text = QString::number(int(reply->error())) + QStringLiteral(": ") + reply->errorString();
  const int status = httpStatusOf(reply);
  if (status >= 400)
  {
    text += QStringLiteral(" (HTTP %1").arg(status);
    const QString said = plainReplyText(body);
    if (!said.isEmpty())
    {
      text += QStringLiteral(", the server said: \"%1\"").arg(said);
    }
    text += QLatin1Char(')');
  }
  return text;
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
    result->m_HttpStatus = httpStatusOf(reply);
    // The facts of a failure, beside its text: what the network layer and the server said.
    qFolioFailure failure;
    failure.networkError = int(code);
    failure.httpReason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    failure.certificateErrors = result->m_Failure.certificateErrors; // told before the reply ended
    if (reply->property("bodySkipped").toBool())
    {
      result->setResult(QList<QVariantMap>());
    }
    else if (reply->property("cancelled").toBool())
    {
      failure.kind = qFolioAPI::ErrorNetwork;
      failure.cancelled = true;
      failure.reason = QStringLiteral("Cancelled.");
      result->setFailure(errorText(queryId, failure.reason), failure);
    }
    else if (reply->property("stalled").toBool())
    {
      failure.kind = qFolioAPI::ErrorTimeout;
      failure.timedOut = true;
      failure.reason =
        QStringLiteral("The server did not answer: nothing arrived or left for %1 s.").arg(double(TimeOut) / 1000.0);
      result->setFailure(errorText(queryId, failure.reason), failure);
    }
    else if (deviceFailed)
    {
      failure.kind = qFolioAPI::ErrorFile;
      failure.reason = QStringLiteral("Could not write the downloaded data!");
      result->setFailure(errorText(queryId, failure.reason), failure);
    }
    else if (code != QNetworkReply::NoError)
    {
      failure.kind = qFolioAPI::ErrorNetwork;
      if (code == QNetworkReply::TimeoutError)
      {
        failure.kind = qFolioAPI::ErrorTimeout;
      }
      else if (code == QNetworkReply::SslHandshakeFailedError)
      {
        failure.kind = qFolioAPI::ErrorSsl;
      }
      else if (code == QNetworkReply::AuthenticationRequiredError)
      {
        failure.kind = qFolioAPI::ErrorAuthentication;
      }
      // The body of a failed reply is never parsed; only its start is read for the message.
      const QByteArray body = writer ? writer->m_ErrorBody : bodyStart(reply);
      failure.reason = qFolioAPI::withoutUserInfo(reply->errorString());
      if (httpStatusOf(reply) >= 400)
      {
        failure.serverText = plainReplyText(body);
      }
      result->setFailure(errorText(queryId, failureText(reply, body)), failure);
    }
    else
    {
      const QVariant kept = reply->property(bodyStartName);
      q->parseResponse(result, kept.isValid() ? kept.toByteArray() + reply->readAll() : reply->readAll());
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
    reply->setProperty("stalled", true);
    reply->abort();
  }
}

void qFolioAPIPrivate::skipBody()
{
  auto reply = qobject_cast<QNetworkReply *>(sender());
  if (!reply || reply->isFinished())
  {
    return;
  }
  const int status = httpStatusOf(reply);
  if (status >= 200 && status < 300)
  {
    reply->setProperty("bodySkipped", true);
    reply->abort();
    return;
  }
  // Any other answer (a refusal with a long error page) is read as it arrives: the probe's small
  // read buffer would otherwise hold the reply up once full, until the stall time-out or for ever.
  if (!reply->property(bodyStartName).isValid())
  {
    reply->setProperty(bodyStartName, QByteArray());
    connect(reply, &QNetworkReply::readyRead, reply, [reply] { keepBodyStart(reply); });
    keepBodyStart(reply);
  }
}

void qFolioAPIPrivate::queryProgress(qint64, qint64)
{
  auto reply = qobject_cast<QNetworkReply *>(sender());
  auto timer = reply ? reply->findChild<QTimer *>(QLatin1String(stallTimerName), Qt::FindDirectChildrenOnly) : nullptr;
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
    qFolioFailure failure;
    failure.kind = qFolioAPI::ErrorSsl;
    failure.reason = message;
    for (const QSslError & error : errors)
    {
      failure.certificateErrors << error.error();
    }
    result->setFailure(message, failure);
  }
}
