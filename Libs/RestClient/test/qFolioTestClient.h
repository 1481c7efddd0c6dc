#ifndef qFolioTestClient_h
#define qFolioTestClient_h

#include "qFolioAPI.h"
#include "qFolioResult.h"
#include "tarvicXnatTestServer.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

/** A client on a scope of its own of the stand-in server, with the protected parts open to tests,
 *  a record of the bodies handed to parseResponse, and a ten-second time-out as the watchdog of
 *  every wait. */
class qFolioTestClient : public qFolioAPI
{
public:
  explicit qFolioTestClient(const QString & archive = QStringLiteral("default"))
    : scope(archive)
  {
    setServerUrl(scope.Url());
    setTimeOut(10000);
    const QByteArray credentials =
      (tarvic::testing::XnatTestScope::User() + QLatin1Char(':') + tarvic::testing::XnatTestScope::Password()).toLatin1();
    setDefaultRawHeaders({ { "Authorization", "Basic " + credentials.toBase64() } });
  }

  using qFolioAPI::createUrl;
  using qFolioAPI::sendRequest;

  /** The rows of a JSON listing of the scope (through a request of its own). */
  QJsonArray Listing(const QString & resource)
  {
    qFolioResult * result = takeResult(get(resource, { { QStringLiteral("format"), QStringLiteral("json") } }));
    const QJsonArray rows = QJsonDocument::fromJson(lastBody)
                              .object()
                              .value(QStringLiteral("ResultSet"))
                              .toObject()
                              .value(QStringLiteral("Result"))
                              .toArray();
    delete result;
    return rows;
  }

  tarvic::testing::XnatTestScope scope;
  QList<QByteArray> parsedBodies;
  QByteArray lastBody;

protected:
  void parseResponse(qFolioResult * result, const QByteArray & response) override
  {
    parsedBodies << response;
    lastBody = response;
    qFolioAPI::parseResponse(result, response);
  }
};

inline QByteArray Md5Hex(const QByteArray & data)
{
  return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

// Paths of the default archive.
inline const QString S01 = QStringLiteral("/data/archive/projects/P1/subjects/S01");
inline const QString DICOM = S01 + QStringLiteral("/experiments/S01_MR1/scans/1/resources/DICOM");

#endif
