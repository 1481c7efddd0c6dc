// The adapter against the stand-in server: every plain GET asks for JSON last, other requests keep
// their parameters, and real replies (listings, catalogues, bare texts) come back as maps.
#include "qFolioResult.h"
#include "tarvicXnatTestServer.h"
#include "zorbXnatAPI.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using tarvic::testing::XnatLoggedRequest;
using tarvic::testing::XnatTestScope;

namespace
{
const QString S01 = QStringLiteral("/data/archive/projects/P1/subjects/S01");
const QString DICOM = S01 + QStringLiteral("/experiments/S01_MR1/scans/1/resources/DICOM");

class XnatAPIRequest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    api.setServerUrl(scope.Url());
    api.setTimeOut(10000);
    const QByteArray credentials = (XnatTestScope::User() + QLatin1Char(':') + XnatTestScope::Password()).toLatin1();
    api.setDefaultRawHeaders({ { "Authorization", "Basic " + credentials.toBase64() } });
  }

  QList<QVariantMap> Sync(const QUuid & id)
  {
    QList<QVariantMap> maps;
    EXPECT_TRUE(api.sync(id, maps)) << api.errorString().toStdString();
    return maps;
  }

  XnatTestScope scope;
  zorbXnatAPI api;
};
} // namespace

TEST_F(XnatAPIRequest, PlainGetsAskForJsonLastOtherRequestsDoNot)
{
  Sync(api.get(S01 + QStringLiteral("/experiments"), { { "format", "csv" }, { "xsiType", "xnat:imageSessionData" } }));
  Sync(api.get(S01 + QStringLiteral("/experiments?columns=ID")));
  Sync(api.head(S01));
  QTemporaryDir folder;
  Sync(api.download(folder.filePath("f.dcm"), DICOM + QStringLiteral("/files/1-001.dcm")));
  Sync(api.put(QStringLiteral("/data/archive/projects/P2/subjects/NEW"), { { "xsiType", "xnat:subjectData" } }));
  Sync(api.del(QStringLiteral("/data/archive/projects/P2/subjects/NEW")));
  const QList<XnatLoggedRequest> log = scope.RequestLog();
  ASSERT_EQ(log.size(), 6);
  EXPECT_EQ(log.at(0).QueryKeys(), (QStringList{ "format", "xsiType", "format" }));
  EXPECT_EQ(log.at(0).query.last().second, QStringLiteral("json"));
  EXPECT_EQ(log.at(1).QueryKeys(), (QStringList{ "columns", "format" }));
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
  scope.SetRules({ QJsonObject{ { "path", "/data/version" }, { "status", 200 }, { "body", "<html>maintenance</html>" } } });
  QList<QVariantMap> maps;
  EXPECT_FALSE(api.sync(api.get(QStringLiteral("/data/version")), maps));
  EXPECT_EQ(api.error(), qFolioAPI::ErrorResponseParse);
  EXPECT_EQ(api.errorString(), QStringLiteral("Bad data: <html>maintenance</html>"));
  ASSERT_EQ(maps.size(), 1);
  EXPECT_EQ(maps.first().keys(), QStringList{ "queryError" });
}
