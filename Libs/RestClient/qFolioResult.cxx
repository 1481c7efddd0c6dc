/*
 * Holds the outcome of one query until its caller reads it, and moves a download's bytes from the
 * reply to a device. The setters that complete it mark it done before they emit the signal that
 * ends a waiting event loop. Maps are stored at once or made on first reading; the failure record
 * is kept apart from them, so storing maps leaves an earlier error in place.
 */
#include "qFolioResult.h"

#include "qFolioAPIPrivate.h"

#include <QEventLoop>
#include <QFileDevice>
#include <QNetworkReply>

qFolioResult::qFolioResult(const QUuid & queryId, QObject * parent)
  : QObject(parent)
  , m_QueryId(queryId)
{
}

qFolioResult::~qFolioResult() = default;

QUuid qFolioResult::queryId() const
{
  return m_QueryId;
}

QList<QVariantMap> qFolioResult::results() const
{
  // The maker runs once: its maps are kept and it is dropped, along with whatever it captured.
  if (m_MakeResults)
  {
    m_Results = m_MakeResults();
    m_MakeResults = nullptr;
  }
  return m_Results;
}

QVariantMap qFolioResult::result() const
{
  const QList<QVariantMap> maps = results();
  return maps.isEmpty() ? QVariantMap() : maps.first();
}

QByteArray qFolioResult::rawHeader(const QByteArray & name) const
{
  return m_RawHeaders.value(name);
}

qFolioAPI::RawHeaders qFolioResult::rawHeaders() const
{
  return m_RawHeaders;
}

QString qFolioResult::error() const
{
  return m_Error;
}

qFolioAPI::ErrorType qFolioResult::errorType() const
{
  return m_Failure.kind;
}

int qFolioResult::httpStatus() const
{
  return m_HttpStatus;
}

qFolioFailure qFolioResult::failure() const
{
  qFolioFailure failure = m_Failure;
  if (failure.kind != qFolioAPI::ErrorNone)
  {
    // The status is stored outside the failure record, since a success has one too, and is added
    // only for a failed query.
    failure.httpStatus = m_HttpStatus;
  }
  return failure;
}

bool qFolioResult::waitForDone()
{
  // A result already done has emitted its signal, so waiting for another could block forever.
  if (!m_Done)
  {
    QEventLoop loop;
    connect(this, &qFolioResult::ready, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return m_Failure.kind == qFolioAPI::ErrorNone;
}

void qFolioResult::setResult()
{
  m_Done = true;
  emit ready();
}

void qFolioResult::setResult(const QList<QVariantMap> & result)
{
  m_Results = result;
  // A maker left from before would overwrite these maps at the next reading.
  m_MakeResults = nullptr;
  m_Done = true;
  emit ready();
}

void qFolioResult::setDeferredResult(const std::function<QList<QVariantMap>()> & makeResults)
{
  m_Results.clear();
  m_MakeResults = makeResults;
  m_Done = true;
  emit ready();
}

void qFolioResult::setError(const QString & error, qFolioAPI::ErrorType errorType)
{
  qFolioFailure failure;
  failure.kind = errorType;
  failure.reason = error;
  setFailure(error, failure);
}

void qFolioResult::setFailure(const QString & error, const qFolioFailure & failure)
{
  m_Error = error;
  m_Failure = failure;
  m_Done = true;
  emit ready();
}

void qFolioResult::downloadReadyRead()
{
  // When this is called directly and not by a signal there is no sender, and the parent is taken
  // as the reply.
  auto reply = qobject_cast<QNetworkReply *>(sender() ? sender() : parent());
  if (!reply || !m_Device || m_DeviceFailed)
  {
    return;
  }
  const QByteArray data = reply->readAll();
  if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 400)
  {
    // Only the rest up to the limit is kept: with 4000 bytes stored, 96 of the next 200 are added.
    m_ErrorBody.append(data.left(qMax(0, qFolioAPIPrivate::ErrorBodyBytes - m_ErrorBody.size())));
    return;
  }
  if (!data.isEmpty() && m_Device->write(data) != data.size())
  {
    // One short write also stops the later ones, since the check at the top then returns early.
    m_DeviceFailed = true;
  }
}

void qFolioResult::downloadFinished()
{
  if (!m_Device || !m_Device->isOpen())
  {
    return;
  }
  // A file keeps written data in its buffer: a full disk shows only when it is flushed.
  auto file = qobject_cast<QFileDevice *>(m_Device.data());
  if (file && !file->flush())
  {
    m_DeviceFailed = true;
  }
  m_Device->close();
}

void qFolioResult::uploadFinished()
{
  if (m_Device && m_Device->isOpen())
  {
    m_Device->close();
  }
}

void qFolioResult::setRawHeader(const QByteArray & name, const QByteArray & value)
{
  m_RawHeaders.insert(name, value);
}

void qFolioResult::setDevice(QIODevice * device)
{
  m_Device = device;
}

QIODevice * qFolioResult::device() const
{
  return m_Device;
}
