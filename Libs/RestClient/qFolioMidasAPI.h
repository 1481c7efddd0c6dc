#ifndef qFolioMidasAPI_h
#define qFolioMidasAPI_h

#include "qFolioAPI.h"

/** A REST client for the JSON web interface of a Midas data server. Every request names an API
 *  method (the resource argument of `get` and the other operations), sent as the query item
 *  "method" of "<server>/api/json"; every reply is a JSON object with "stat" ("ok" on success),
 *  "code", "message" and the payload "data" (an object or an array of objects).
 *
 *  A reply is reported by `errorReceived` (a status other than "ok", or missing or scalar data)
 *  and then by `resultReceived` with the maps of its data, also after an error. Failures of the
 *  transport are the client's alone: the query fails, and neither signal is emitted. */
class qFolioMidasAPI : public qFolioAPI
{
  Q_OBJECT
  Q_PROPERTY(QString midasUrl READ midasUrl WRITE setMidasUrl)

public:
  explicit qFolioMidasAPI(QObject * parent = nullptr);
  ~qFolioMidasAPI() override;

  /** The server URL under another name. */
  QString midasUrl() const;
  void setMidasUrl(const QString & url);

  /** Runs one query of `method` on the server at `url`, waiting in a nested event loop; the maps
   *  of its data. `ok` is false when any error was reported; then the first map holds the key
   *  "queryError" with the error texts (of the server, or of the transport). A query that
   *  succeeds without data gives a first map with "queryError" "Unknown error" and `ok` true.
   *  `timeOut` in milliseconds (0: none). */
  static QList<QVariantMap> synchronousQuery(bool & ok, const QString & url, const QString & method,
                                             const QMap<QString, QString> & parameters, int timeOut = 0);

signals:
  void errorReceived(QUuid queryId, QString error);
  void resultReceived(QUuid queryId, QList<QVariantMap> result);

protected:
  /** "<server>/api/json", the parameters in key order, then "method" (unless it is empty). */
  QUrl createUrl(const QString & method, const Parameters & parameters) override;
  void parseResponse(qFolioResult * result, const QByteArray & response) override;

private:
  Q_DISABLE_COPY(qFolioMidasAPI)
};

#endif
