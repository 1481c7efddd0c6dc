// The Midas adapter against the stand-in server's Midas endpoint: the URL it builds, how it reads
// replies (status, code, message, data), its two signals and the synchronous query.
#include "qFolioMidasAPI.h"
#include "qFolioResult.h"
#include "tarvicXnatTestServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

using tarvic::testing::XnatTestScope;

// Sends Midas calls to a scope of the test server and checks what comes back, both through the
// static synchronous query and through an api object with its signals. Most replies are canned: a
// rule for the endpoint's path replaces the server's own answer, so malformed and failing replies
// can be tried. Each test makes its own scope, so rules and the request log don't leak between
// tests. PrintTo lets googletest show a QString as text in failure messages; it must stay in the
// global namespace, where QString lives, because it is found by argument-dependent lookup.
inline void PrintTo(const QString & text, std::ostream * out)
{
  *out << '"' << text.toStdString() << '"';
}

namespace
{

constexpr int TimeOutMs = 10000;

/** Answers every Midas request with `reply` (a JSON text or anything else). */
QJsonObject Replying(const QByteArray & reply)
{
  return QJsonObject{ { "path", "^/api/json$" },
                      { "status", 200 },
                      { "headers", QJsonObject{ { "Content-Type", "application/json" } } },
                      { "body", QString::fromUtf8(reply) } };
}

// One row of the table: the call, an optional canned reply, and what the query must give back. The
// key list is compared in sorted order, as QVariantMap::keys() returns it.
struct QueryCase
{
  const char * name;
  QByteArray reply; // empty: the endpoint's own answer
  QString method;
  QMap<QString, QString> parameters;
  bool ok;
  QStringList firstKeys;
  QString queryError; // of the first map, when it has one
  // Counts the error map too: "failure with data" expects 2, the error map in front and the one
  // data row {"a": 1} behind it.
  int maps;
};

TEST(qFolioMidas, ASynchronousQueryGivesTheDataOrTheErrorsRunTogether)
{
  // When a reply causes several errors, their texts are joined with no separator, hence "Bad
  // thingsNo data". The code is accepted as a number (42) or as a string ("7"), and reads as 0
  // when the reply is not JSON.
  const QueryCase cases[] = {
    { "two objects", {}, "midas.community.list", {}, true, { "community_id", "description", "name", "privacy" }, {}, 2 },
    { "one object", {}, "midas.version", {}, true, { "version" }, {}, 1 },
    { "empty array", {}, "midas.community.search", { { "search", "none" } }, true, { "queryError" }, "Unknown error", 1 },
    { "failure without data",
      R"({"stat": "fail", "code": 42, "message": "Bad things"})",
      "midas.anything",
      {},
      false,
      { "queryError" },
      "Error while parsing outputs: status: fail code: 42 msg: Bad thingsNo data",
      1 },
    { "failure with data",
      R"({"stat": "fail", "code": "7", "message": "Partly", "data": [{"a": 1}]})",
      "midas.anything",
      {},
      false,
      { "queryError" },
      "Error while parsing outputs: status: fail code: 7 msg: Partly",
      2 },
    { "scalar data", R"({"stat": "ok", "data": 7.5})", "midas.anything", {}, false, { "queryError" }, "Bad data: 7.5", 1 },
    { "not JSON",
      "<html>maintenance</html>",
      "midas.anything",
      {},
      false,
      { "queryError" },
      "Error while parsing outputs: status:  code: 0 msg: No data",
      1 },
  };
  for (const QueryCase & c : cases)
  {
    SCOPED_TRACE(c.name);
    XnatTestScope scope;
    if (!c.reply.isEmpty())
    {
      scope.SetRules({ Replying(c.reply) });
    }
    // Starts as the opposite of the expected value, so a query that never sets it fails the check.
    bool ok = !c.ok;
    const QList<QVariantMap> maps = qFolioMidasAPI::synchronousQuery(ok, scope.Url(), c.method, c.parameters, TimeOutMs);
    EXPECT_EQ(ok, c.ok);
    // Has to be an ASSERT: first() on an empty list is undefined.
    ASSERT_EQ(maps.size(), c.maps);
    EXPECT_EQ(maps.first().keys(), c.firstKeys);
    // A map without the key gives an empty text here, which equals the default QString of the rows
    // that expect no error.
    EXPECT_EQ(maps.first().value(QStringLiteral("queryError")).toString(), c.queryError);
  }
}

TEST(qFolioMidas, ATransportFailureEndsTheQueryWithItsText)
{
  XnatTestScope scope;
  // The first rule fails with an HTTP status, the second never answers, so only the time-out of
  // 1000 ms can end that query.
  for (const QJsonObject & rule : { QJsonObject{ { "path", "^/api/json$" }, { "status", 500 } },
                                    QJsonObject{ { "path", "^/api/json$" }, { "hang", true } } })
  {
    scope.SetRules({ rule });
    bool ok = true;
    const QList<QVariantMap> maps = qFolioMidasAPI::synchronousQuery(ok, scope.Url(), QStringLiteral("midas.version"), {},
                                                                     1000);
    EXPECT_FALSE(ok);
    ASSERT_EQ(maps.size(), 1);
    EXPECT_FALSE(maps.first().value(QStringLiteral("queryError")).toString().isEmpty());
  }
}

TEST(qFolioMidas, TheMethodFollowsTheParametersInKeyOrderAndBothSignalsReportAReply)
{
  XnatTestScope scope;
  qFolioMidasAPI api;
  api.setMidasUrl(scope.Url());
  api.setTimeOut(TimeOutMs);
  EXPECT_EQ(api.midasUrl(), scope.Url());
  QSignalSpy errors(&api, &qFolioMidasAPI::errorReceived);
  QSignalSpy results(&api, &qFolioMidasAPI::resultReceived);

  // The value of "a" holds & and =. If it went out unescaped, the server would see a second
  // "method" item; the echo and the logged keys show that it stays one value.
  const QUuid echo = api.get(QStringLiteral("midas.echo"), { { "b", "2" }, { "a", "x&method=evil" } });
  QList<QVariantMap> maps;
  EXPECT_TRUE(api.sync(echo, maps));
  ASSERT_EQ(maps.size(), 1);
  EXPECT_EQ(maps.first().value(QStringLiteral("a")).toString(), QStringLiteral("x&method=evil"));
  EXPECT_EQ(scope.RequestLog().last().QueryKeys(), (QStringList{ "a", "b", "method" }));
  EXPECT_EQ(errors.size(), 0);
  ASSERT_EQ(results.size(), 1);
  EXPECT_EQ(results.first().at(0).toUuid(), echo);

  // Without a method there is no "method" item; the server's failure comes first, then the data.
  const QUuid none = api.get(QString());
  api.sync(none);
  EXPECT_TRUE(scope.RequestLog().last().QueryKeys().isEmpty());
  // One reply raises two separate errors here, where the synchronous query would run their texts
  // together.
  ASSERT_EQ(errors.size(), 2);
  EXPECT_EQ(errors.at(0).at(1).toString(),
            QStringLiteral("Error while parsing outputs: status: fail code: -1 msg: No method given"));
  EXPECT_EQ(errors.at(1).at(1).toString(), QStringLiteral("No data"));
  // The failed reply is reported as a result as well, so resultReceived alone does not mean
  // success.
  EXPECT_EQ(results.size(), 2);
}

} // namespace
