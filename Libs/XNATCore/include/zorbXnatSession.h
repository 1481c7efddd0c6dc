#ifndef zorbXnatSession_h
#define zorbXnatSession_h

#include "zorbXnatLoginProfile.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QScopedPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>

class QNetworkProxy;
class zorbXnatDataModel;
class zorbXnatFile;
class zorbXnatObject;
class zorbXnatSessionPrivate;

/** One authenticated connection to one XNAT server.
 *
 *  `open` logs in with the login profile's credentials (Basic, UTF-8, sent once, on the session-id
 *  request only), then sends the session id as the cookie JSESSIONID with every request, reads the
 *  server version and the session's expiry, and makes the data model, the root of the object tree.
 *  `close` ends the session on the server and forgets the cookie. Credentials and the cookie go
 *  over plain http only to this machine's loopback address, unless the profile allows unencrypted
 *  connections.
 *
 *  The HTTP operations check that the session is open, restart the time-out timer and turn REST
 *  failures into exceptions: zorbXnatInvalidSessionException ("Session closed."),
 *  zorbXnatAuthenticationException (the session is closed first), zorbXnatTimeoutException,
 *  zorbXnatProtocolFailureException, zorbInvalidArgumentException (an unknown query id) and
 *  zorbRuntimeException (every other failure), each with the operation's message, a blank and the
 *  REST client's error text.
 *
 *  Every request fails with zorbXnatTimeoutException ("The server did not answer ...") once it has
 *  stood still (no byte arriving or leaving) for the profile's stall time-out; a transfer that keeps
 *  moving is never cut.
 *
 *  The server's expiry cookie drives `aboutToTimeOut` (one minute before the session runs out, or
 *  halfway through sessions shorter than two minutes) and then `timedOut`; any request starts the
 *  count again. The session does not close itself on `timedOut`.
 *
 *  Everything runs on the thread that owns the session; waiting calls spin a nested event loop. */
class zorbXnatSession : public QObject
{
  Q_OBJECT

public:
  typedef QMap<QString, QString> Parameters;
  typedef QMap<QByteArray, QByteArray> RawHeaders;

  explicit zorbXnatSession(const zorbXnatLoginProfile & loginProfile);
  /** Closes an open session first (so `sessionAboutToBeClosed` is emitted). */
  ~zorbXnatSession() override;

  /** Logs in; does nothing when open. Emits `sessionOpened`. Throws on failure, and then leaves
   *  the session closed (ended on the server when the login had succeeded). */
  void open();
  /** Emits `sessionAboutToBeClosed`, ends the session on the server, forgets the cookie and the
   *  session properties and deletes the data model; does nothing when closed. */
  void close();
  bool isOpen() const;
  /** Renews the server session; the new expiry (the current time when the server sent none). */
  QDateTime renew();

  /** The root of the object tree, owned by the session (requires an open session). */
  zorbXnatDataModel * dataModel() const;
  /** The server's version text; null when unknown. */
  QString version() const;
  /** When the server session runs out (requires an open session); invalid when the server did
   *  not say. */
  QDateTime expirationDate() const;

  QString sessionId() const;
  /** The server URL, without user info. */
  QUrl url() const;
  QString userName() const;
  QString password() const;
  /** A copy of the profile (its server URL without user info). */
  zorbXnatLoginProfile loginProfile() const;

  QString defaultDownloadDir() const;
  /** Keeps the path when that directory exists, else the current directory (with a warning). */
  void setDefaultDownloadDir(const QString & path);

  void setHttpNetworkProxy(const QNetworkProxy & proxy);

  /** GET (asking for JSON) of a path below the server URL; the query id at once. */
  QUuid httpGet(const QString & resource, const Parameters & parameters = Parameters(),
                const RawHeaders & rawHeaders = RawHeaders());
  /** PUT with an empty body; the query id at once. */
  QUuid httpPut(const QString & resource, const Parameters & parameters = Parameters(),
                const RawHeaders & rawHeaders = RawHeaders());
  QUuid httpHead(const QString & resource);
  /** Waits for a HEAD query; the reply's raw headers. */
  const QMap<QByteArray, QByteArray> httpHeadSync(const QUuid & queryId);
  /** Waits for a query; its result maps. */
  QList<QVariantMap> httpSync(const QUuid & queryId);
  /** Waits for a listing query; one object per row, of the class registered for the row's
   *  "xsiType", else of the class of `schemaType`. The objects have no parent: the caller owns
   *  them. */
  QList<zorbXnatObject *> httpResults(const QUuid & queryId, const QString & schemaType);

  /** Whether the object is on the server (false on any failure): a HEAD of a file's path, a GET
   *  of any other object's path that ends once its headers are in. Nothing the server holds is
   *  fetched. */
  bool exists(const zorbXnatObject * object);
  /** DELETE of the object's path on the server. */
  void remove(zorbXnatObject * object);
  /** GET into the local file `fileName`, written under that name only once whole: the bytes go to
   *  a temporary file beside it first. With `md5` (a digest the server listed), bytes with another
   *  digest fail the download. Throws on failure, and then `fileName` is as it was; a download
   *  ended by cancelDownloads throws a zorbRuntimeException whose request failure is marked
   *  `cancelled`. */
  void download(const QString & fileName, const QString & resource, const Parameters & parameters = Parameters(),
                const RawHeaders & rawHeaders = RawHeaders(), const QString & md5 = QString());
  /** Ends the downloads under way (those that `download` waits for): each fails as cancelled, and
   *  leaves its file as it was. Meant for a Cancel pressed while a download waits. */
  void cancelDownloads();
  /** PUT of the file's local copy to its path, then the check of the MD5 digest the server lists
   *  for it in its resource (compared as numbers: upper-case digests agree): on a mismatch the file
   *  is deleted on the server and the upload fails, naming both digests. Only warns when the
   *  server lists no digest for it. A file the server already has (HTTP 409) is said to be so. A
   *  file object listed with a digest takes the one the server lists for the upload (a later
   *  download is checked against the new copy, not the replaced one). */
  void upload(zorbXnatFile * file, const Parameters & parameters = Parameters(),
              const RawHeaders & rawHeaders = RawHeaders());

signals:
  void sessionRenewed(const QDateTime & expirationDate);
  void sessionOpened();
  void sessionAboutToBeClosed();
  void progress(QUuid queryId, double progress);
  void timedOut();
  void aboutToTimeOut();

public slots:
  /** Without effect (kept for callers that connect it). */
  void processResult(QUuid queryId, QList<QVariantMap> parameters);
  /** Without effect (kept for callers that connect it). */
  void onProgress(QUuid queryId, double progress);

private slots:
  void emitTimeOut();

private:
  friend class zorbXnatSessionPrivate;
  const QScopedPointer<zorbXnatSessionPrivate> d_ptr;
  Q_DECLARE_PRIVATE(zorbXnatSession)
  Q_DISABLE_COPY(zorbXnatSession)
};

#endif
