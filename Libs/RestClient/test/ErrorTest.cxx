// Failures: HTTP error statuses mapped to Qt's codes and the client's kinds, time-outs, refused
// connections, TLS with and without trust, and URLs in error texts without their user info.
#include "qFolioFailure.h"
#include "qFolioTestClient.h"
#include "tarvicXnatHeldRequestWatch.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace
{
// The part of an error text between the query id and the network text: code 203 gives ": 203: ".
// The colons on both sides keep a code from matching a longer one.
QString CodeText(QNetworkReply::NetworkError code)
{
  return QStringLiteral(": %1: ").arg(int(code));
}
} // namespace

TEST(qFolioAPIError, HttpStatusesMapToQtCodesAndKindsWithoutParsingTheBody)
{
  struct Case
  {
    int status;
    QNetworkReply::NetworkError code;
    qFolioAPI::ErrorType kind;
  };
  // Only 401 has a kind of its own here; the other statuses share ErrorNetwork and differ by Qt's
  // code.
  const QList<Case> cases = {
    { 404, QNetworkReply::ContentNotFoundError, qFolioAPI::ErrorNetwork },
    { 401, QNetworkReply::AuthenticationRequiredError, qFolioAPI::ErrorAuthentication },
    { 403, QNetworkReply::ContentAccessDenied, qFolioAPI::ErrorNetwork },
    { 409, QNetworkReply::ContentConflictError, qFolioAPI::ErrorNetwork },
    { 500, QNetworkReply::InternalServerError, qFolioAPI::ErrorNetwork },
  };
  // The numbers the rest of the system shows to users, as this Qt defines them.
  EXPECT_EQ(int(QNetworkReply::ContentNotFoundError), 203);
  EXPECT_EQ(int(QNetworkReply::AuthenticationRequiredError), 204);
  EXPECT_EQ(int(QNetworkReply::ContentAccessDenied), 201);
  EXPECT_EQ(int(QNetworkReply::ContentConflictError), 206);
  EXPECT_EQ(int(QNetworkReply::InternalServerError), 401);
  // Each status gets a fresh client, so a failure left from one case cannot satisfy the next.
  for (const Case & c : cases)
  {
    qFolioTestClient client;
    client.scope.SetRules({ QJsonObject{ { "path", "/data/version" }, { "status", c.status } } });
    const QUuid id = client.get(QStringLiteral("/data/version"));
    qFolioResult * result = client.takeResult(id);
    // A failed query yields no result object, so its kind and text are read from the client.
    EXPECT_EQ(result, nullptr) << c.status;
    EXPECT_EQ(client.error(), c.kind) << c.status;
    EXPECT_TRUE(client.errorString().startsWith(id.toString() + CodeText(c.code))) << client.errorString().toStdString();
    // An error page handed to the reply parser could be taken for data.
    EXPECT_TRUE(client.parsedBodies.isEmpty()) << c.status;
  }
}

TEST(qFolioAPIError, AStallEndsARequestButAReplyThatKeepsMovingIsNeverCut)
{
  qFolioTestClient client;
  client.scope.SetRules({ QJsonObject{ { "path", "/data/version" }, { "hang", true } } });
  client.setTimeOut(300);
  QElapsedTimer clock;
  clock.start();
  const QUuid id = client.get(QStringLiteral("/data/version"));
  // The server leaves this request unanswered, so it is the client's stall timer that has to end
  // the wait.
  EXPECT_FALSE(client.sync(id));
  EXPECT_GE(clock.elapsed(), 250); // never before its time (Qt's timers may fire up to 5 % early)
  EXPECT_EQ(client.error(), qFolioAPI::ErrorTimeout);
  EXPECT_EQ(client.errorString(),
            id.toString() + QStringLiteral(": The server did not answer: nothing arrived or left for 0.3 s."));

  // A reply that takes longer than the time-out but keeps sending bytes goes on to its end: six
  // pieces 600 ms apart against 3 s, so that only a machine that stands still for more than two
  // seconds could make a pause look like a stall.
  client.scope.SetRules({ QJsonObject{ { "path", "files/1-001.dcm$" },
                                       { "trickle", QJsonObject{ { "bytes", 400 }, { "intervalMs", 600 } } } } });
  client.setTimeOut(3000);
  QTemporaryDir folder;
  clock.restart();
  // Each piece must start the stall timer afresh: the 600 ms gaps stay far below 3 s, although the
  // whole reply takes longer.
  EXPECT_TRUE(client.sync(client.download(folder.filePath(QStringLiteral("slow.dcm")), DICOM + "/files/1-001.dcm")))
    << client.errorString().toStdString();
  // Without this check a quick reply would pass too, and the test could not tell a stall timer
  // from a limit on the whole request.
  EXPECT_GT(clock.elapsed(), 3000); // it outlasted the time-out
}

TEST(qFolioAPIError, WithoutATimeOutARequestIsWaitedForAsLongAsTheServerHoldsIt)
{
  qFolioTestClient client;
  client.setTimeOut(0);
  client.scope.SetRules({ QJsonObject{ { "path", "/data/version" }, { "hold", true } } });
  tarvic::testing::XnatHeldRequestWatch held(client.scope);
  bool heldMeanwhile = false;
  // The handler runs while sync waits in its event loop. It must release the request, as with no
  // time-out set sync would otherwise go on waiting.
  QObject::connect(&held, &tarvic::testing::XnatHeldRequestWatch::Held,
                   [&](const tarvic::testing::XnatLoggedRequest & request) {
                     heldMeanwhile = request.path == "/data/version" && request.status == "held";
                     client.scope.Release(request);
                   });
  EXPECT_TRUE(client.sync(client.get(QStringLiteral("/data/version")))) << client.errorString().toStdString();
  // Shows that the request really was held; an answer given at once would let sync succeed too.
  EXPECT_TRUE(heldMeanwhile);
}

TEST(qFolioAPIError, AnErrorStatusCarriesTheServersOwnTextShortenedAndPlain)
{
  struct Case
  {
    const char * body;
    QString said; // what the error text quotes, or empty for nothing
  };
  const QString long400(400, QLatin1Char('x'));
  // The cases are plain text; a page whose title, style and markup vanish while its entities are
  // decoded and its line break becomes a blank; a control character written as an escape beside a
  // tab that becomes a blank; and an empty body, which is not quoted at all.
  const Case cases[] = {
    { "File already exists: kidney.nrrd", QStringLiteral("File already exists: kidney.nrrd") },
    { "<html><head><title>Status</title><style>p {}</style></head><body><h3>Conflict</h3>\n<p>a &lt;b&gt; &amp; "
      "c</p></body></html>",
      QStringLiteral("Conflict a <b> & c") },
    { "bell\x07 and\ttab", QStringLiteral("bell\\u0007 and tab") },
    { "", QString() },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.body);
    qFolioTestClient client;
    client.scope.SetRules({ QJsonObject{ { "path", "/data/version" }, { "status", 409 }, { "body", c.body } } });
    const QUuid id = client.get(QStringLiteral("/data/version"));
    EXPECT_FALSE(client.sync(id));
    EXPECT_EQ(client.errorHttpStatus(), 409);
    const QString tail = c.said.isEmpty() ? QStringLiteral(" (HTTP 409)")
                                          : QStringLiteral(" (HTTP 409, the server said: \"%1\")").arg(c.said);
    // Start and end are checked apart, because the network layer's wording between them is not
    // fixed here.
    EXPECT_TRUE(client.errorString().startsWith(id.toString() + CodeText(QNetworkReply::ContentConflictError)));
    EXPECT_TRUE(client.errorString().endsWith(tail)) << client.errorString().toStdString();
  }
  // A long text is cut to 300 characters.
  qFolioTestClient client;
  client.scope.SetRules({ QJsonObject{ { "path", "/data/version" }, { "status", 500 }, { "body", long400 } } });
  EXPECT_FALSE(client.sync(client.get(QStringLiteral("/data/version"))));
  // The dots count towards the limit: 297 characters and three dots make 300, from a body of 400.
  EXPECT_TRUE(client.errorString().endsWith(QStringLiteral("\"") + long400.left(297) + QStringLiteral("...\")")))
    << client.errorString().toStdString();
  // A success leaves the status of the last failure; a failure without a reply has none.
  EXPECT_TRUE(client.sync(client.get(QStringLiteral("/data/auth"))));
  EXPECT_EQ(client.errorHttpStatus(), 500);
  // A null id belongs to no query, so this fails without a reply and replaces the status 500 by 0.
  EXPECT_FALSE(client.sync(QUuid()));
  EXPECT_EQ(client.errorHttpStatus(), 0);
}

TEST(qFolioAPIError, AFailureIsToldAsDataBesideItsText)
{
  // An error status: the server's own words and status line, apart from the error text.
  qFolioTestClient client;
  client.scope.SetRules(
    { QJsonObject{ { "path", "/data/version" }, { "status", 404 }, { "body", "<p>No <b>such</b> thing</p>" } } });
  EXPECT_FALSE(client.sync(client.get(QStringLiteral("/data/version"))));
  // This is a copy, so it has to be fetched again after each further query.
  qFolioFailure failure = client.failure();
  EXPECT_EQ(failure.kind, qFolioAPI::ErrorNetwork);
  EXPECT_EQ(failure.networkError, int(QNetworkReply::ContentNotFoundError));
  EXPECT_EQ(failure.httpStatus, 404);
  EXPECT_EQ(failure.httpReason, "Not Found");
  EXPECT_EQ(failure.serverText, "No such thing");
  EXPECT_FALSE(failure.reason.isEmpty());
  // QUuid writes ids in braces, so a brace would give away the id that the error text puts in
  // front.
  EXPECT_FALSE(failure.reason.contains(QStringLiteral("{"))) << "no query id in the reason";
  EXPECT_FALSE(failure.timedOut);

  // A request that stood still: ended by the client's own time-out.
  client.scope.SetRules({ QJsonObject{ { "path", "/data/version" }, { "hang", true } } });
  client.setTimeOut(300);
  EXPECT_FALSE(client.sync(client.get(QStringLiteral("/data/version"))));
  failure = client.failure();
  EXPECT_EQ(failure.kind, qFolioAPI::ErrorTimeout);
  EXPECT_TRUE(failure.timedOut);
  EXPECT_EQ(failure.reason, "The server did not answer: nothing arrived or left for 0.3 s.");
  // The 404 of the query before must not linger in the new record.
  EXPECT_EQ(failure.httpStatus, 0);
  EXPECT_TRUE(failure.serverText.isEmpty());

  // A success leaves the last failure as it was; an unknown query is one of its own.
  client.scope.SetRules({});
  EXPECT_TRUE(client.sync(client.get(QStringLiteral("/data/version"))));
  // The flag is still set although this query succeeded: the record tells of the last failure, not
  // of the last query.
  EXPECT_TRUE(client.failure().timedOut);
  EXPECT_FALSE(client.sync(QUuid()));
  EXPECT_EQ(client.failure().kind, qFolioAPI::ErrorUnknownQuery);
  // The record is replaced as a whole, so the flag of the earlier stall is gone.
  EXPECT_FALSE(client.failure().timedOut);

  // A server nobody vouches for: the certificate errors, as Qt names them.
  client.setServerUrl(client.scope.TlsUrl());
  // Takes the result where the steps above use sync, so the record is checked for both ways of
  // waiting.
  qFolioResult * result = client.takeResult(client.get(QStringLiteral("/data/version")));
  EXPECT_EQ(result, nullptr);
  failure = client.failure();
  EXPECT_EQ(failure.kind, qFolioAPI::ErrorSsl);
  EXPECT_FALSE(failure.certificateErrors.isEmpty());
  // The certificate does name this host; what the handshake complains of is something other than
  // the name.
  EXPECT_FALSE(failure.certificateErrors.contains(QSslError::HostNameMismatch));
}

TEST(qFolioAPIError, ARefusedConnectionIsANetworkError)
{
  auto server = tarvic::testing::XnatTestServer::StartPrivate();
  const QString url = server->HttpUrl();
  // A server that ran and was stopped leaves an address where nothing listens, so the connection
  // is refused and does not stall.
  server->Stop();
  qFolioAPI client;
  client.setServerUrl(url);
  const QUuid id = client.get(QStringLiteral("/data/version"));
  EXPECT_FALSE(client.sync(id));
  EXPECT_EQ(client.error(), qFolioAPI::ErrorNetwork);
  EXPECT_TRUE(client.errorString().startsWith(id.toString() + CodeText(QNetworkReply::ConnectionRefusedError)));
  EXPECT_EQ(client.failure().networkError, int(QNetworkReply::ConnectionRefusedError));
  EXPECT_EQ(client.failure().httpStatus, 0);
  EXPECT_TRUE(client.failure().serverText.isEmpty());
}

TEST(qFolioAPIError, CertificateErrorsFailUnlessTheCaBundleIsTrusted)
{
  qFolioTestClient client;
  EXPECT_FALSE(client.suppressSslErrors()) << "certificate checks are on by default";
  client.setServerUrl(client.scope.TlsUrl());
  EXPECT_FALSE(client.sync(client.get(QStringLiteral("/data/version"))));
  EXPECT_EQ(client.error(), qFolioAPI::ErrorSsl);
  // Unlike the other error texts checked here, this one begins with the SSL message and not with
  // the query id.
  EXPECT_TRUE(client.errorString().startsWith(QStringLiteral("SSL errors have occurred: ")))
    << client.errorString().toStdString();

  QTemporaryFile notPem;
  ASSERT_TRUE(notPem.open());
  notPem.write("no certificate here\n");
  // Closing writes the buffered text to disk, as setCaBundle is given only the file's name; the
  // file itself stays until notPem is destroyed.
  notPem.close();
  EXPECT_FALSE(client.setCaBundle(notPem.fileName()));
  // A bundle that was refused must not be reported as the one in use.
  EXPECT_TRUE(client.caBundle().isEmpty());

  ASSERT_TRUE(client.setCaBundle(client.scope.CaBundle()));
  EXPECT_EQ(client.caBundle(), client.scope.CaBundle());
  ASSERT_TRUE(client.sync(client.get(QStringLiteral("/data/version")))) << client.errorString().toStdString();
  // The log proves that the request went over TLS and not over plain HTTP.
  EXPECT_TRUE(client.scope.RequestLog().last().tls);

  ASSERT_TRUE(client.setCaBundle(QString()));
  // Taking the bundle away must end the trust: the success of the request before must not carry
  // over to this one.
  EXPECT_FALSE(client.sync(client.get(QStringLiteral("/data/version"))));
  EXPECT_EQ(client.error(), qFolioAPI::ErrorSsl);
}

TEST(qFolioAPIError, SuppressingCertificateErrorsStaysAvailableToCode)
{
  qFolioTestClient client;
  client.setServerUrl(client.scope.TlsUrl());
  client.setSuppressSslErrors(true);
  // No bundle is set, so the certificate errors that fail the test above occur here too and have
  // to be ignored for the query to succeed.
  EXPECT_TRUE(client.sync(client.get(QStringLiteral("/data/version")))) << client.errorString().toStdString();
}

TEST(qFolioAPIError, ErrorTextsCarryNoUserInfoOfTheServerUrl)
{
  qFolioTestClient client;
  QUrl url(client.scope.Url());
  url.setUserName(QStringLiteral("someone"));
  url.setPassword(QStringLiteral("t0p-secret"));
  client.setServerUrl(url.toString());
  // The project is unknown to the server, so the query fails with a text that quotes its URL.
  EXPECT_FALSE(client.sync(client.get(QStringLiteral("/data/archive/projects/NOPE"))));
  EXPECT_FALSE(client.errorString().contains(QStringLiteral("t0p-secret"))) << client.errorString().toStdString();
  EXPECT_FALSE(client.errorString().contains(QStringLiteral("someone")));
  // The address itself must still be there; a text without any URL would pass the two checks above
  // and prove nothing.
  EXPECT_TRUE(client.errorString().contains(QStringLiteral("http://127.0.0.1:"))) << client.errorString().toStdString();
}
