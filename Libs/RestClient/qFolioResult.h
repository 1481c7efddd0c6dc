#ifndef qFolioResult_h
#define qFolioResult_h

#include "qFolioAPI.h"
#include "qFolioFailure.h"

#include <QObject>
#include <QPointer>

#include <functional>

/** The outcome of one query of a qFolioAPI: result maps, raw reply headers, error text and kind.
 *  Maps and error are set independently; every setter marks the result done and emits `ready`. */
class qFolioResult : public QObject
{
  Q_OBJECT

public:
  explicit qFolioResult(const QUuid & queryId, QObject * parent = nullptr);
  ~qFolioResult() override;

  QUuid queryId() const;
  QList<QVariantMap> results() const;
  /** The first map, or an empty one. */
  QVariantMap result() const;
  /** The value of a reply header, names matched exactly (case included); empty when absent. */
  QByteArray rawHeader(const QByteArray & name) const;
  qFolioAPI::RawHeaders rawHeaders() const;
  QString error() const;
  qFolioAPI::ErrorType errorType() const;
  /** The reply's HTTP status; 0 when no status arrived (or the query never reached a server). */
  int httpStatus() const;
  /** What happened, as data, when the query failed (its kind ErrorNone otherwise). */
  qFolioFailure failure() const;

  /** Waits in a nested event loop until the result is done; true when it holds no error. */
  bool waitForDone();

  /** Completes the result like `setResult`, with maps that `makeResults` makes when they are first
   *  asked for: a parser that keeps a large reply in a compact form of its own hands them over
   *  this way, so that readers of that form never pay for the maps. */
  void setDeferredResult(const std::function<QList<QVariantMap>()> & makeResults);

signals:
  void ready();

public slots:
  void setResult();
  void setResult(const QList<QVariantMap> & result);
  void setError(const QString & error, qFolioAPI::ErrorType errorType = qFolioAPI::ErrorNone);
  /** Writes everything the sending reply holds into the device (the body of an error status
   *  goes to the error text instead). */
  void downloadReadyRead();
  void downloadFinished();
  void uploadFinished();

private:
  friend class qFolioAPI;
  friend class qFolioAPIPrivate;
  void setRawHeader(const QByteArray & name, const QByteArray & value);
  /** Completes the result as failed: the text for people, the facts for callers. */
  void setFailure(const QString & error, const qFolioFailure & failure);
  void setDevice(QIODevice * device);
  QIODevice * device() const;

  QUuid m_QueryId;
  mutable QList<QVariantMap> m_Results;
  mutable std::function<QList<QVariantMap>()> m_MakeResults; // makes m_Results when first asked
  QString m_Error;
  qFolioFailure m_Failure;
  qFolioAPI::RawHeaders m_RawHeaders;
  bool m_Done = false;
  QPointer<QIODevice> m_Device; // not owned
  bool m_DeviceFailed = false;
  int m_HttpStatus = 0;
  QByteArray m_ErrorBody; // the start of an error reply's body, which never reaches the device
};

#endif
