// The origin a downloaded node carries ("xnat.url"): its server and its server path, and whether
// it lies on a given server, for origins as this version writes them and as earlier ones did.
#include "QorvaXnatOrigin.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace
{

const QString OriginTestResource = QStringLiteral(
  "/data/archive/projects/P1/subjects/S1/experiments/E1/resources/OriginTestResource");

TEST(XnatOrigin, LiesOnlyOnTheServerItNames)
{
  const struct
  {
    QString origin;
    const char * server;
    bool on;
    QString path; // its server path there
  } table[] = {
    { "http://127.0.0.1:4711" + OriginTestResource, "http://127.0.0.1:4711", true, OriginTestResource },
    { "http://127.0.0.1:4711" + OriginTestResource, "http://127.0.0.1:4711/", true, OriginTestResource },
    { "http://127.0.0.1:4711" + OriginTestResource, "http://127.0.0.1:4712", false, "" },
    { "http://127.0.0.1:4711" + OriginTestResource, "https://127.0.0.1:4711", false, "" },
    { "http://127.0.0.1:4711" + OriginTestResource, "http://localhost:4711", false, "" },
    // Letter case of scheme and host, and the scheme's own port, name the same server.
    { "HTTPS://XNAT.example.org/xnat" + OriginTestResource, "https://xnat.example.org:443/xnat/", true, OriginTestResource },
    { "http://xnat.example.org" + OriginTestResource, "http://xnat.example.org:80", true, OriginTestResource },
    // A server below a path is another one than its neighbours and its host's root.
    { "https://xnat.example.org/xnat2" + OriginTestResource, "https://xnat.example.org/xnat", false, "" },
    { "https://xnat.example.org/xnat" + OriginTestResource, "https://xnat.example.org", false, "" },
    { "https://xnat.example.org" + OriginTestResource, "https://xnat.example.org/xnat", false, "" },
    { "http://127.0.0.1:4711/_scopes/a" + OriginTestResource, "http://127.0.0.1:4711/_scopes/ab", false, "" },
    // The server alone (a scan without a DICOM resource).
    { "http://127.0.0.1:4711/xnat", "http://127.0.0.1:4711/xnat/", true, "" },
    // As earlier versions kept it, the path alone: on no server.
    { OriginTestResource, "http://127.0.0.1:4711", false, "" },
    { "", "http://127.0.0.1:4711", false, "" },
    { "ftp://127.0.0.1:4711" + OriginTestResource, "ftp://127.0.0.1:4711", false, "" },
  };
  for (const auto & row : table)
  {
    const QUrl server(QString::fromLatin1(row.server));
    EXPECT_EQ(QorvaXnatOrigin::IsOn(row.origin, server), row.on) << row.origin.toStdString() << " on " << row.server;
    EXPECT_EQ(QorvaXnatOrigin::PathOn(row.origin, server), row.path) << row.origin.toStdString() << " on " << row.server;
  }
}

TEST(XnatOrigin, NamesItsServerWithoutUserInfo)
{
  const QString origin = QorvaXnatOrigin::On(QUrl("https://tarvic:Pa55w0rd@xnat.example.org/xnat/"), OriginTestResource);
  EXPECT_EQ(origin, "https://xnat.example.org/xnat" + OriginTestResource);
  EXPECT_TRUE(QorvaXnatOrigin::NamesServer(origin));
  EXPECT_EQ(QorvaXnatOrigin::ServerOf(origin), "https://xnat.example.org/xnat");
  EXPECT_EQ(QorvaXnatOrigin::PathOn(origin, QUrl("https://other:secret@xnat.example.org/xnat")), OriginTestResource);
  // Names on the server that need encoding keep it.
  const QString spaced = QorvaXnatOrigin::On(QUrl("http://127.0.0.1:4711"), OriginTestResource + "%20copy");
  EXPECT_EQ(QorvaXnatOrigin::PathOn(spaced, QUrl("http://127.0.0.1:4711")), OriginTestResource + "%20copy");
  EXPECT_FALSE(QorvaXnatOrigin::NamesServer(OriginTestResource));
  EXPECT_EQ(QorvaXnatOrigin::ServerOf(OriginTestResource), "");
}

} // namespace
