// Requests as the server sees them: URLs and query encoding, headers, methods, and the bookkeeping
// of query ids (sync, takeResult, unknown ids, the client's last error).
#include "qFolioTestClient.h"

#include <gtest/gtest.h>

using tarvic::testing::XnatLoggedRequest;

namespace
{
// Checks requests from both ends: the test client sends them, and the scope's log shows what
// reached the server. A call such as get() or put() only returns an id; sync() or takeResult()
// waits for that id and uses it up, after which the client no longer knows it. The log is
// therefore read after a sync, when the last entry is the request just made. LastRequest gives a
// default entry when the log is empty, so a check fails on its values instead of reading past the
// end.
XnatLoggedRequest LastRequest(const qFolioTestClient & client)
{
  const QList<XnatLoggedRequest> log = client.scope.RequestLog();
  return log.isEmpty() ? XnatLoggedRequest() : log.last();
}
} // namespace

TEST(qFolioAPIRequest, UrlsKeepTheResourceQueryAndAddParametersInKeyOrder)
{
  qFolioTestClient client;
  struct Case
  {
    QString resource;
    qFolioAPI::Parameters parameters;
    QList<QPair<QString, QString>> query; // as the server decodes it
  };
  // Each character breaks a naive encoding: a raw + may be read as a space, & and = and # would
  // split the query, and %41 would turn into "A" unless its percent sign is escaped again.
  const QString awkward = QStringLiteral("a+b&c=d#e%41 \u00e9/?");
  // The second row shows that a query already in the resource stays in front of the added
  // parameters. The third passes xsiType before columns and expects them sorted by key.
  const QList<Case> cases = {
    { QStringLiteral("/data/version"), {}, {} },
    { QStringLiteral("/data/version?columns=ID,label"),
      { { QStringLiteral("format"), QStringLiteral("json") } },
      { { QStringLiteral("columns"), QStringLiteral("ID,label") }, { QStringLiteral("format"), QStringLiteral("json") } } },
    { QStringLiteral("/data/version"),
      { { QStringLiteral("xsiType"), QStringLiteral("xnat:mrSessionData") },
        { QStringLiteral("columns"), QStringLiteral("ID") } },
      { { QStringLiteral("columns"), QStringLiteral("ID") },
        { QStringLiteral("xsiType"), QStringLiteral("xnat:mrSessionData") } } },
    { QStringLiteral("/data/version"), { { QStringLiteral("label"), awkward } }, { { QStringLiteral("label"), awkward } } },
  };
  for (const Case & c : cases)
  {
    const QUrl url = client.createUrl(c.resource, c.parameters);
    // With neither a resource query nor parameters, the URL must not even end in a bare question
    // mark.
    EXPECT_EQ(url.hasQuery(), !c.query.isEmpty()) << url.toString().toStdString();
    EXPECT_TRUE(url.toString().startsWith(client.serverUrl() + QStringLiteral("/data/version")));
    ASSERT_TRUE(client.sync(client.get(c.resource, c.parameters))) << client.errorString().toStdString();
    const XnatLoggedRequest request = LastRequest(client);
    EXPECT_EQ(request.path, QStringLiteral("/data/version"));
    EXPECT_EQ(request.query, c.query) << request.target.toStdString();
  }
}

TEST(qFolioAPIRequest, CallHeadersReplaceDefaultsOfTheSameNameAndNoCookieIsAdded)
{
  qFolioTestClient client;
  // Extends a copy of the current defaults, so the Authorization header set by the test client is
  // still in the set handed back.
  qFolioAPI::RawHeaders defaults = client.defaultRawHeaders();
  defaults.insert("X-Only-Default", "kept");
  defaults.insert("X-Shared", "default");
  client.setDefaultRawHeaders(defaults);
  // The first reply sets cookies; a client that kept them would send them with the second request.
  ASSERT_TRUE(client.sync(client.get(QStringLiteral("/data/JSESSION"))));
  // The name differs from the default only in case. Header names are case-insensitive in HTTP, so
  // the server must see the single value "call", not both.
  ASSERT_TRUE(client.sync(client.get(QStringLiteral("/data/version"), {}, { { "x-shared", "call" } })));
  const XnatLoggedRequest request = LastRequest(client);
  EXPECT_EQ(request.Header("X-Only-Default"), QList<QByteArray>{ "kept" });
  EXPECT_EQ(request.Header("X-Shared"), QList<QByteArray>{ "call" });
  EXPECT_TRUE(request.Header("Cookie").isEmpty());
}

TEST(qFolioAPIRequest, EachOperationSendsItsMethodAndOnlyPlainGetsAreParsedBodies)
{
  qFolioTestClient client;
  const QString subject = QStringLiteral("/data/archive/projects/P2/subjects/NEW");
  // Each call is synced before the next starts, which fixes the order of the log and of
  // parsedBodies. The PUT goes first because HEAD and DELETE address the same subject.
  ASSERT_TRUE(client.sync(client.put(subject, { { QStringLiteral("xsiType"), QStringLiteral("xnat:subjectData") } })));
  ASSERT_TRUE(client.sync(client.head(subject)));
  ASSERT_TRUE(client.sync(client.post(QStringLiteral("/data/JSESSION"))));
  ASSERT_TRUE(client.sync(client.del(subject)));
  QStringList methods;
  for (const XnatLoggedRequest & request : client.scope.RequestLog())
  {
    methods << request.method;
  }
  EXPECT_EQ(methods, (QStringList{ "PUT", "HEAD", "POST", "DELETE" }));
  EXPECT_EQ(client.parsedBodies.first(), QByteArray("XNAT_S00004")) << "the body of a PUT is parsed";
  EXPECT_TRUE(client.parsedBodies.at(1).isEmpty()) << "a HEAD reply has no body";
}

TEST(qFolioAPIRequest, UnknownIdsFailWithTheirBracedTextAndEmptyTheList)
{
  qFolioTestClient client;
  const QUuid taken = client.get(QStringLiteral("/data/version"));
  ASSERT_TRUE(client.sync(taken));
  // Three ways to be unknown: a result already taken by sync, the null id, and an id the client
  // never gave out.
  const QList<QUuid> unknown = { taken, QUuid(), QUuid::createUuid() };
  for (const QUuid & id : unknown)
  {
    // The stale row shows that a failing sync clears the caller's list; for an unknown id it adds
    // no error map either.
    QList<QVariantMap> list{ QVariantMap{ { QStringLiteral("stale"), 1 } } };
    EXPECT_FALSE(client.sync(id, list));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(client.error(), qFolioAPI::ErrorUnknownQuery);
    EXPECT_EQ(client.errorString(), QStringLiteral("Unknown uuid ") + id.toString());
    EXPECT_EQ(client.takeResult(id), nullptr);
    EXPECT_EQ(client.errorString(), QStringLiteral("Unknown uuid ") + id.toString());
  }
}

TEST(qFolioAPIRequest, AFailedSyncLeadsWithQueryErrorAndALaterSuccessKeepsTheError)
{
  qFolioTestClient client;
  QList<QVariantMap> list;
  // Unlike an unknown id, a request that was sent and failed leaves one map in the list, holding
  // just the error text.
  EXPECT_FALSE(client.sync(client.get(QStringLiteral("/data/archive/projects/NOPE")), list));
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list.first().keys(), QStringList{ "queryError" });
  EXPECT_EQ(list.first().value(QStringLiteral("queryError")).toString(), client.errorString());
  const QString failure = client.errorString();
  ASSERT_TRUE(client.sync(client.get(QStringLiteral("/data/version"))));
  // The last error is not reset by a success, so callers must go by the return value of sync and
  // not by error().
  EXPECT_EQ(client.error(), qFolioAPI::ErrorNetwork);
  EXPECT_EQ(client.errorString(), failure);
}

TEST(qFolioAPIRequest, ResultsKeepRawHeadersByExactNameAndMayBeTakenInAnyOrder)
{
  qFolioTestClient client;
  const QUuid first = client.get(QStringLiteral("/data/version"));
  const QUuid second = client.get(QStringLiteral("/data/JSESSION"));
  // Takes the later query first; the result of the earlier one must remain available until the
  // sync at the end.
  qFolioResult * login = client.takeResult(second);
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->queryId(), second);
  EXPECT_TRUE(login->rawHeader("Set-Cookie").contains("JSESSIONID="));
  EXPECT_TRUE(login->rawHeader("Set-Cookie").contains("SESSION_EXPIRATION_TIME=\""));
  // Lookup in a result is case-sensitive, so a caller must spell the name as the server sent it.
  EXPECT_TRUE(login->rawHeader("set-cookie").isEmpty());
  EXPECT_TRUE(login->results().isEmpty());
  // With no rows, result() gives an empty map, so it can be called without checking results()
  // first.
  EXPECT_TRUE(login->result().isEmpty());
  EXPECT_EQ(login->errorType(), qFolioAPI::ErrorNone);
  // takeResult hands ownership to the caller, who must delete the result.
  delete login;
  EXPECT_TRUE(client.sync(first));
}
