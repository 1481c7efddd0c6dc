#ifndef qFolioAPIPrivate_h
#define qFolioAPIPrivate_h

#include "qFolioAPI.h"
#include "qFolioFailure.h"

#include <QHash>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QSslConfiguration>
#include <QSslError>

#include <optional>

class qFolioResult;

/** The state of a qFolioAPI: settings, the network access manager and the table of results not
 *  yet taken, with the handlers of replies, time-outs, progress and certificate errors. */
class qFolioAPIPrivate : public QObject
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qFolioAPI)

public:
  explicit qFolioAPIPrivate(qFolioAPI * q);
  ~qFolioAPIPrivate() override;

  /** Makes the network access manager and connects its signals; called once by the client. */
  virtual void init();

  /** How much of an error reply's body is read for its text (and kept of a download's). */
  static constexpr int ErrorBodyBytes = 4096;

  /** The id a reply carries in its "uuid" property. */
  static QUuid queryIdOf(const QObject * reply);
  /** "<id>: <text>", the form of every error text of a query. */
  static QString errorText(const QUuid & queryId, const QString & text);

  /** Records that `sync` or `takeResult` was asked for a query that is not in the table. */
  void setUnknownQuery(const QUuid & queryId);
  /** Gives a sent reply its stall timer, its id and its entry in the result table. */
  void registerQuery(QNetworkReply * reply);
  /** The error text of a failed reply: "<code>: <network text>", then, for an HTTP error status,
   *  that status and the start of the server's own reply as plain text. */
  static QString failureText(QNetworkReply * reply, const QByteArray & body);
  /** The server's reply text as one line of plain text: markup removed, blanks joined, control
   *  characters escaped, shortened. */
  static QString plainReplyText(const QByteArray & body);
  /** The HTTP status of a reply; 0 when none arrived. */
  static int httpStatusOf(const QNetworkReply * reply);

  QString ServerUrl;
  QNetworkAccessManager * NetworkManager = nullptr;
  int TimeOut = 0;
  qFolioAPI::RawHeaders DefaultRawHeaders;
  bool SuppressSslErrors = false;
  qFolioFailure Failure; // the last failure met by sync or takeResult
  QString ErrorString = QStringLiteral("Unknown error");
  QHash<QUuid, qFolioResult *> Results;
  QString CaBundle;
  // Used for https requests while a CA bundle is set. Made only then: a TLS configuration sets up
  // the TLS library, which a client that never trusts a bundle need not wait for at its start.
  std::optional<QSslConfiguration> SslConfiguration;

public slots:
  void processReply(QNetworkReply * reply);
  void queryTimeOut();
  void queryProgress(qint64 bytesReceived, qint64 bytesTotal);
  /** Ends a GET whose body is not wanted once its headers are in with a success status; the
   *  body of any other status is read as it arrives. */
  void skipBody();
  void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
  void uploadProgress(qint64 bytesSent, qint64 bytesTotal);
  void onSslErrors(QNetworkReply * reply, QList<QSslError> errors);

private:
  qFolioAPI * q_ptr;
};

#endif
