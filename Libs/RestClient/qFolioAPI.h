#ifndef qFolioAPI_h
#define qFolioAPI_h

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QObject>
#include <QScopedPointer>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>

class QIODevice;
class QNetworkProxy;
class QNetworkReply;
class qFolioAPIPrivate;
class qFolioFailure;
class qFolioResult;

/** An asynchronous REST client on Qt's network stack.
 *
 *  Every request is a query named by a fresh QUuid, returned at once; the reply is handed to the
 *  overridable `parseResponse` and its outcome (result maps, raw reply headers, error text and
 *  kind) waits in a qFolioResult until `sync` or `takeResult` takes it. Waiting runs a nested
 *  event loop on the calling thread. Uploads and downloads stream through devices, so neither
 *  holds a whole body in memory.
 *
 *  Certificate errors fail a request unless `suppressSslErrors` is switched on (nothing in the
 *  system does); a CA bundle file can be trusted instead (`setCaBundle`). Error texts never carry
 *  the user info of a URL. */
class qFolioAPI : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QString serverUrl READ serverUrl WRITE setServerUrl)
  Q_PROPERTY(int timeOut READ timeOut WRITE setTimeOut)
  Q_PROPERTY(qFolioAPI::RawHeaders defaultRawHeaders READ defaultRawHeaders WRITE setDefaultRawHeaders)
  Q_PROPERTY(bool suppressSslErrors READ suppressSslErrors WRITE setSuppressSslErrors)

public:
  /** Header name to value, ordered by name. */
  typedef QMap<QByteArray, QByteArray> RawHeaders;
  /** Query key to value, ordered by key. */
  typedef QMap<QString, QString> Parameters;

  enum ErrorType
  {
    ErrorNone = -1,
    ErrorUnknownQuery = 1,
    ErrorTimeout = 2,
    ErrorSsl = 3,
    ErrorResponseParse = 4,
    ErrorAuthentication = 5,
    ErrorFile = 6,
    ErrorNetwork = 100
  };
  Q_ENUM(ErrorType)

  explicit qFolioAPI(QObject * parent = nullptr);
  ~qFolioAPI() override;

  /** GET whose body is written into `device` as it arrives; the null id when the device cannot
   *  be opened for writing (nothing is sent then). */
  virtual QUuid get(QIODevice * device, const QString & resource, const Parameters & parameters = Parameters(),
                    const RawHeaders & rawHeaders = RawHeaders());
  virtual QUuid get(const QString & resource, const Parameters & parameters = Parameters(),
                    const RawHeaders & rawHeaders = RawHeaders());
  virtual QUuid head(const QString & resource, const Parameters & parameters = Parameters(),
                     const RawHeaders & rawHeaders = RawHeaders());
  /** GET into the file `fileName` (created or truncated); the null id when it cannot be written. */
  virtual QUuid download(const QString & fileName, const QString & resource, const Parameters & parameters = Parameters(),
                         const RawHeaders & rawHeaders = RawHeaders());
  /** PUT of the content of `device` from its position to its end, streamed from the device; a
   *  device that cannot be opened for reading gives a query that has failed with ErrorFile. */
  virtual QUuid put(QIODevice * device, const QString & resource, const Parameters & parameters = Parameters(),
                    const RawHeaders & rawHeaders = RawHeaders());

protected:
  /** Server URL and resource joined as text, then the parameters appended in key order. */
  virtual QUrl createUrl(const QString & resource, const Parameters & parameters);
  /** Turns a successful reply body into result maps; this one sets an empty list. */
  virtual void parseResponse(qFolioResult * result, const QByteArray & response);

public:
  QUuid put(const QString & resource, const Parameters & parameters = Parameters(),
            const RawHeaders & rawHeaders = RawHeaders());
  QUuid post(const QString & resource, const Parameters & parameters = Parameters(),
             const RawHeaders & rawHeaders = RawHeaders());
  QUuid del(const QString & resource, const Parameters & parameters = Parameters(),
            const RawHeaders & rawHeaders = RawHeaders());
  /** GET of which only the status counts: the reply is aborted as soon as its headers say it
   *  succeeded, so that the body (which may be a large file) never travels. The query succeeds
   *  with no result maps, or fails as any GET does. */
  QUuid probe(const QString & resource, const Parameters & parameters = Parameters(),
              const RawHeaders & rawHeaders = RawHeaders());
  /** PUT of the whole file `fileName`, streamed from the file. */
  QUuid upload(const QString & fileName, const QString & resource, const Parameters & parameters = Parameters(),
               const RawHeaders & rawHeaders = RawHeaders());

  /** Ends a query under way (nothing happens for one that has ended, or an unknown id): it fails
   *  with ErrorNetwork, its failure marked `cancelled`, and a device it writes into gets nothing
   *  more. */
  void cancel(const QUuid & queryId);

  /** Waits for the query and drops its result maps; true when it succeeded. */
  bool sync(const QUuid & queryId);
  /** Waits for the query and moves its result maps into `result` (after an error map
   *  {"queryError": text} when it failed); true when it succeeded. */
  bool sync(const QUuid & queryId, QList<QVariantMap> & result);
  /** Waits for the query and hands over its result, which the caller then deletes; null when
   *  the query failed or is unknown. */
  qFolioResult * takeResult(const QUuid & queryId);

  /** Kind and text of the last failure met by `sync` or `takeResult`. */
  ErrorType error() const;
  QString errorString() const;
  /** The HTTP status of that failure; 0 when the failure had none (no reply from a server). */
  int errorHttpStatus() const;
  /** That failure as data (qFolioFailure.h): its kind, the network layer's code and words, the
   *  HTTP status with the server's reply text, whether the stall time-out ended it. Callers tell
   *  failures apart by it, never by the wording of `errorString`. */
  qFolioFailure failure() const;

  QString serverUrl() const;
  void setServerUrl(const QString & serverUrl);
  /** Milliseconds a request may stand still (no byte received or sent) before it is ended and
   *  fails with ErrorTimeout; 0 or less: no limit. */
  int timeOut() const;
  void setTimeOut(int milliseconds);
  /** Headers sent with every request; a header of the call replaces one of the same name. */
  RawHeaders defaultRawHeaders() const;
  void setDefaultRawHeaders(const RawHeaders & headers);
  /** Off by default: certificate errors fail the request. Nothing in the system switches it on. */
  bool suppressSslErrors() const;
  void setSuppressSslErrors(bool suppress);
  /** Trusts the certificates of a PEM file besides the system's; an empty name trusts the system's
   *  only. False (and no change) when the file holds no certificate. */
  bool setCaBundle(const QString & fileName);
  QString caBundle() const;
  void setHttpNetworkProxy(const QNetworkProxy & proxy);

  /** Appends the map form of a JSON value to `result` unless that map is empty. */
  static void appendScriptValueToVariantMapList(QList<QVariantMap> & result, const QJsonValue & value);
  /** The map form of a JSON object (nested objects as maps, arrays as lists); anything else
   *  gives an empty map. */
  static QVariantMap scriptValueToMap(const QJsonValue & value);
  /** "key: value" lines of every map, keys in order, joined by line feeds. */
  static QString qVariantMapListToString(const QList<QVariantMap> & list);
  /** The text with the user info (user name, password) of every URL in it removed. */
  static QString withoutUserInfo(const QString & text);

signals:
  /** Transfer progress of a device query (bytes done / total; negative when the total is unknown). */
  void progress(const QUuid & queryId, double progress);

protected:
  /** Sends one request, registers its query and returns the reply (the id is in its "uuid"
   *  property); null for an operation the client does not send. */
  QNetworkReply * sendRequest(QNetworkAccessManager::Operation operation, const QUrl & url,
                              const RawHeaders & rawHeaders = RawHeaders(), const QByteArray & data = QByteArray());
  /** The same with a body streamed from an open device. */
  QNetworkReply * sendRequest(QNetworkAccessManager::Operation operation, const QUrl & url, const RawHeaders & rawHeaders,
                              QIODevice * device);
  /** Appends one query item, key and value percent-encoded in full. */
  static void appendQueryItem(QUrl & url, const QString & key, const QString & value);
  /** The text form of a JSON scalar: its characters, its shortest decimal form, or the word
   *  (true, false, null); empty for objects, arrays and missing values. */
  static QString scalarText(const QJsonValue & value);

private:
  friend class qFolioAPIPrivate;
  QScopedPointer<qFolioAPIPrivate> d_ptr;
  Q_DECLARE_PRIVATE(qFolioAPI)
  Q_DISABLE_COPY(qFolioAPI)
};

Q_DECLARE_METATYPE(qFolioAPI::RawHeaders)

#endif
