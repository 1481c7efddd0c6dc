// The adapter against the stand-in server: every plain GET asks for JSON last, other requests keep
// their parameters, and real replies (listings, catalogues, bare texts) come back as maps.
#include "qFolioResult.h"
#include "tarvicXnatTestServer.h"
#include "zorbXnatAPI.h"
#include "zorbXnatListingTable.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tarvic::testing::XnatLoggedRequest;
using tarvic::testing::XnatTestScope;

namespace
{
// DICOM is built from S01, so S01 must stay above it: objects at namespace scope in one file are
// initialised from top to bottom.
const QString S01 = QStringLiteral("/data/archive/projects/P1/subjects/S01");
const QString DICOM = S01 + QStringLiteral("/experiments/S01_MR1/scans/1/resources/DICOM");

class XnatAPIRequest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    api.setServerUrl(scope.Url());
    api.setTimeOut(10000);
    // Basic authentication sends user, colon and password in base64. The first colon ends the user
    // name, so a password may hold colons but a user name may not.
    const QByteArray credentials = (XnatTestScope::User() + QLatin1Char(':') + XnatTestScope::Password()).toLatin1();
    api.setDefaultRawHeaders({ { "Authorization", "Basic " + credentials.toBase64() } });
  }

  // Waits for the request and hands back its maps. A failure is recorded without ending the test,
  // so callers check the size of the list before they index it.
  QList<QVariantMap> Sync(const QUuid & id)
  {
    QList<QVariantMap> maps;
    EXPECT_TRUE(api.sync(id, maps)) << api.errorString().toStdString();
    return maps;
  }

  // Declared before the adapter and therefore destroyed after it, so the scope outlives the
  // adapter that talks to its server.
  XnatTestScope scope;
  zorbXnatAPI api;
};
} // namespace

TEST_F(XnatAPIRequest, PlainGetsAskForJsonLastOtherRequestsDoNot)
{
  // The caller's own format=csv stays and format=json follows the last parameter, which gives the
  // keys format, xsiType, format checked below.
  Sync(api.get(S01 + QStringLiteral("/experiments"), { { "format", "csv" }, { "xsiType", "xnat:imageSessionData" } }));
  Sync(api.get(S01 + QStringLiteral("/experiments?columns=ID")));
  Sync(api.head(S01));
  QTemporaryDir folder;
  Sync(api.download(folder.filePath("f.dcm"), DICOM + QStringLiteral("/files/1-001.dcm")));
  Sync(api.put(QStringLiteral("/data/archive/projects/P2/subjects/NEW"), { { "xsiType", "xnat:subjectData" } }));
  Sync(api.del(QStringLiteral("/data/archive/projects/P2/subjects/NEW")));
  const QList<XnatLoggedRequest> log = scope.RequestLog();
  // Each request has ended before the next is sent, so the log keeps the order of the calls. The
  // assertion guards the at() calls below, which need valid indexes.
  ASSERT_EQ(log.size(), 6);
  EXPECT_EQ(log.at(0).QueryKeys(), (QStringList{ "format", "xsiType", "format" }));
  EXPECT_EQ(log.at(0).query.last().second, QStringLiteral("json"));
  EXPECT_EQ(log.at(1).QueryKeys(), (QStringList{ "columns", "format" }));
  // Entries 2 to 5 are the HEAD, the download, the PUT and the DELETE. A download wants the file's
  // own bytes, so it gets no format either.
  for (int i = 2; i < 6; ++i)
  {
    EXPECT_FALSE(log.at(i).QueryKeys().contains("format")) << log.at(i).method.toStdString();
  }
}

TEST_F(XnatAPIRequest, ListingsCataloguesAndBareTextsBecomeMaps)
{
  const QList<QVariantMap> projects = Sync(api.get(QStringLiteral("/data/archive/projects")));
  ASSERT_EQ(projects.size(), 2);
  EXPECT_EQ(projects.at(0).value("ID").toString(), QStringLiteral("P1"));
  EXPECT_EQ(projects.at(0).value("URI").toString(), QStringLiteral("/data/projects/P1"));

  const QList<QVariantMap> catalogue = Sync(api.get(DICOM));
  ASSERT_EQ(catalogue.size(), 2);
  EXPECT_EQ(catalogue.at(0).keys(), QStringList{ "1-001.dcm" });
  EXPECT_EQ(catalogue.at(0).value("1-001.dcm").toString().size(), 32);

  const QList<QVariantMap> version = Sync(api.get(QStringLiteral("/data/version")));
  ASSERT_EQ(version.size(), 1);
  EXPECT_EQ(version.first().value("content").toString(), QStringLiteral("1.8.10"));
  EXPECT_FALSE(version.first().contains("ID"));

  const QList<QVariantMap> created = Sync(
    api.put(QStringLiteral("/data/archive/projects/P2/subjects/NEW"), { { "xsiType", "xnat:subjectData" } }));
  ASSERT_EQ(created.size(), 1);
  EXPECT_EQ(created.first().value("ID").toString(), QStringLiteral("XNAT_S00004"));
}

TEST_F(XnatAPIRequest, AnHtmlErrorPageWithSuccessStatusIsAParseError)
{
  // With status 200 the transfer itself succeeds; only reading the body can show that it is no
  // answer.
  scope.SetRules({ QJsonObject{ { "path", "/data/version" }, { "status", 200 }, { "body", "<html>maintenance</html>" } } });
  QList<QVariantMap> maps;
  EXPECT_FALSE(api.sync(api.get(QStringLiteral("/data/version")), maps));
  EXPECT_EQ(api.error(), qFolioAPI::ErrorResponseParse);
  EXPECT_EQ(api.errorString(), QStringLiteral("Bad data: <html>maintenance</html>"));
  // A failed query still leaves one map, with the key queryError, so a list that is not empty does
  // not prove success.
  ASSERT_EQ(maps.size(), 1);
  EXPECT_EQ(maps.first().keys(), QStringList{ "queryError" });
}

TEST_F(XnatAPIRequest, ALargeBodyArrivesInPiecesWithOrWithoutItsLength)
{
  // 25,000 rows, some 1.5 MB: taken from the reply in pieces and read on a worker thread.
  QByteArray body = R"({"ResultSet": {"Result": [)";
  for (int row = 0; row < 25000; ++row)
  {
    // The comma goes before each row but the first, and arg() fills all three places of %1. The ë
    // takes two bytes in UTF-8, so a piece may end inside a character.
    body += (row ? "," : "") + QStringLiteral(R"({"ID": "R%1", "label": "Zoë %1", "size": %1})").arg(row).toUtf8();
  }
  body += R"(], "totalRecords": "25000"}})";
  for (const bool chunked : { false, true })
  {
    QJsonObject rule{ { "path", "^/data/version$" }, { "status", 200 }, { "body", QString::fromUtf8(body) } };
    if (chunked)
    {
      rule.insert("chunked", true);
    }
    scope.SetRules({ rule });
    // The caller owns the result taken here and deletes it once both the table and the maps have
    // been read from it.
    qFolioResult * result = api.takeResult(api.get(QStringLiteral("/data/version")));
    ASSERT_NE(result, nullptr) << api.errorString().toStdString();
    const zorbXnatListingTable rows = zorbXnatAPI::listingTable(*result);
    ASSERT_EQ(rows.rowCount(), 25000) << "chunked " << chunked;
    EXPECT_EQ(rows.row(24999).value(QStringLiteral("label")), QStringLiteral("Zoë 24999"));
    const QList<QVariantMap> maps = result->results();
    ASSERT_EQ(maps.size(), 25000);
    EXPECT_EQ(maps.at(7).value("ID").toString(), QStringLiteral("R7"));
    EXPECT_EQ(maps.at(7).value("size"), QVariant(7.0)) << "the maps keep the JSON types";
    delete result;
  }
}

TEST_F(XnatAPIRequest, AnErrorBodyLargerThanAPieceStaysWithItsReply)
{
  // A successful body is taken in pieces while the transfer waits for each; an error's body is
  // not taken, so its transfer must not wait: the query ends with its error.
  scope.SetRules(
    { QJsonObject{ { "path", "^/data/version$" }, { "status", 404 }, { "body", QString(3 << 20, QLatin1Char('x')) } } });
  QList<QVariantMap> maps;
  EXPECT_FALSE(api.sync(api.get(QStringLiteral("/data/version")), maps));
  EXPECT_EQ(api.error(), qFolioAPI::ErrorNetwork);
  // Qt reports HTTP 404 as network error 203, ContentNotFoundError, and the message carries that
  // number between colons.
  EXPECT_TRUE(api.errorString().contains(QStringLiteral(": 203: "))) << api.errorString().toStdString();
}
