// The boxes of the status-code handler, taken from what a failure carries as data: the HTTP status
// of a reply, the network layer's code, the kind of failure; never from the words of its message.
// One box per network error code, the HTTP error box, the general box, the cause beside them, the
// memory of the last code, plain text without user info, and what the XNAT library really throws.
#include "ForgetTheLastHttpCode.h"
#include "QorvaHttpStatusCodeHandler.h"

#include "orvaDialogRecorder.h"
#include "tarvicWatchdog.h"
#include "tarvicXnatTestServer.h"
#include "zorbRuntimeException.h"
#include "zorbXnatException.h"
#include "zorbXnatRequestFailure.h"
#include "zorbXnatSession.h"

#include <QMessageBox>
#include <QNetworkReply>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using orva::testing::ForgetTheLastHttpCode;
using tarvic::testing::DialogRecorder;
using tarvic::testing::XnatTestScope;

namespace
{

/** Words of a message that look like another failure than the one its data describe. */
const QString MisleadingWords = QStringLiteral("Http request failed. {2f1c9a35}: 401: Error transferring "
                                               "http://127.0.0.1:8080/data/archive/projects - server replied: Teapot");

qFolioFailure NetworkFailure(int code, const QString & reason = QStringLiteral("Not Found"))
{
  qFolioFailure failure;
  failure.kind = qFolioAPI::ErrorNetwork;
  failure.networkError = code;
  failure.reason = reason;
  return failure;
}

qFolioFailure HttpFailure(int status, const QString & reason, int networkError)
{
  qFolioFailure failure = NetworkFailure(networkError, QStringLiteral("Error transferring"));
  failure.httpStatus = status;
  failure.httpReason = reason;
  return failure;
}

/** The exception the XNAT library throws for a failed request, with misleading words. */
zorbRuntimeException Thrown(const qFolioFailure & failure)
{
  return zorbRuntimeException(MisleadingWords, zorbXnatRequestFailure(MisleadingWords, failure));
}

struct Outcome
{
  bool result = false;
  QList<DialogRecorder::Seen> boxes;
  QStringList titles;
  QStringList informative;
  QList<Qt::TextFormat> formats;
};

Outcome Handle(const zorbException & failure, const QString & what = QString())
{
  DialogRecorder dialogs;
  Outcome outcome;
  for (int i = 0; i < 3; ++i)
  {
    dialogs.Answer([&outcome](QDialog & dialog) {
      const auto & box = static_cast<QMessageBox &>(dialog);
      outcome.informative << box.informativeText();
      outcome.formats << box.textFormat();
      return int(QMessageBox::Ok);
    });
  }
  outcome.result = QorvaHttpStatusCodeHandler::HandleErrorMessage(failure, what);
  outcome.boxes = dialogs.Dialogs();
  outcome.titles = dialogs.Titles();
  return outcome;
}

TEST(HttpStatusCodeHandler, EachNetworkErrorCodeHasItsBox)
{
  const struct
  {
    int code;
    const char * title;
    const char * text;
  } table[] = {
    { 1, "ConnectionRefusedError - 1", "The remote server refused the connection (the server is not accepting requests)." },
    { 2, "RemoteHostClosedError - 2",
      "The remote server closed the connection prematurely, before the entire reply was received and processed." },
    { 3, "HostNotFoundError - 3", "The remote host name was not found (invalid hostname)." },
    { 4, "TimeoutError - 4", "The connection to the remote server timed out." },
    { 5, "OperationCanceledError - 5",
      "The operation was canceled via calls to abort() or close() before it was finished." },
    { 6, "SslHandshakeFailedError - 6",
      "The SSL/TLS handshake failed and the encrypted channel could not be established. The sslErrors() signal should "
      "have been emitted." },
    { 7, "TemporaryNetworkFailureError - 7",
      "The connection was broken due to disconnection from the network, however the system has initiated roaming to "
      "another access point. The request should be resubmitted and will be processed as soon as the connection is "
      "re-established." },
    { 8, "NetworkSessionFailedError - 8",
      "The connection was broken due to disconnection from the network or failure to start the network." },
    { 9, "BackgroundRequestNotAllowedError - 9", "The background request is not currently allowed due to platform policy." },
    { 10, "TooManyRedirectsError - 10 ",
      "While following redirects, the maximum limit was reached. The limit is by default set to 50 or as set by "
      "QNetworkRequest::setMaxRedirectsAllowed()." },
    { 11, "InsecureRedirectError - 11 ",
      "While following redirects, the network access API detected a redirect from a encrypted protocol (https) to an "
      "unencrypted one (http)." },
    { 99, "UnknownNetworkError - 99", "An unknown network-related error was detected." },
    { 101, "ProxyConnectionRefusedError - 101",
      "The connection to the proxy server was refused (the proxy server is not accepting requests)." },
    { 102, "ProxyConnectionClosedError - 102",
      "The proxy server closed the connection prematurely, before the entire reply was received and processed." },
    { 103, "ProxyNotFoundError - 103", "The proxy host name was not found (invalid proxy hostname)." },
    { 104, "ProxyTimeoutError - 104",
      "The connection to the proxy timed out or the proxy did not reply in time to the request sent." },
    { 105, "ProxyAuthenticationRequiredError - 105",
      "The proxy requires authentication in order to honour the request but did not accept any credentials offered (if "
      "any)." },
    { 199, "UnknownProxyError - 199", "An unknown proxy-related error was detected." },
    { 201, "ContentAccessDenied - 201", "The access to the remote content was denied (similar to HTTP error 401)." },
    { 202, "ContentOperationNotPermittedError - 202", "The operation requested on the remote content is not permitted." },
    { 203, "ContentNotFoundError - 203", "The remote content was not found at the server (similar to HTTP error 404)." },
    { 204, "AuthenticationRequiredError - 204",
      "The remote server requires authentication to serve the content but the credentials provided were not accepted "
      "(if any)." },
    { 205, "ContentReSendError - 205",
      "The request needed to be sent again, but this failed for example because the upload data could not be read a "
      "second time." },
    { 206, "ContentConflictError - 206",
      "The request could not be completed due to a conflict with the current state of the resource." },
    { 207, "ContentGoneError - 207", "The requested resource is no longer available at the server." },
    { 299, "UnknownContentError - 299", "An unknown error related to the remote content was detected." },
    { 301, "ProtocolUnknownError - 301",
      "The Network Access API cannot honor the request because the protocol is not known." },
    { 302, "ProtocolInvalidOperationError - 302", "The requested operation is invalid for this protocol." },
    { 399, "ProtocolFailure - 399",
      "A breakdown in protocol was detected (parsing error, invalid or unexpected responses, etc.)." },
    { 401, "InternalServerError - 401",
      "The server encountered an unexpected condition which prevented it from fulfilling the request." },
    { 402, "OperationNotImplementedError - 402",
      "The server does not support the functionality required to fulfill the request." },
    { 403, "ServiceUnavailableError - 403", "The server is unable to handle the request at this time." },
    { 499, "UnknownServerError - 499", "An unknown error related to the server response was detected." },
    // A code outside the table carries the network layer's words.
    { 999, "HTTP ERROR", "An Http Error occured with error code 999 and server message: Not Found" },
  };
  for (const auto & row : table)
  {
    ForgetTheLastHttpCode();
    const Outcome outcome = Handle(Thrown(NetworkFailure(row.code)));
    ASSERT_EQ(outcome.boxes.size(), 1) << row.code;
    const DialogRecorder::Seen & box = outcome.boxes.first();
    EXPECT_EQ(box.title, QString::fromLatin1(row.title)) << row.code;
    EXPECT_EQ(box.text, QString::fromLatin1(row.text)) << row.code;
    EXPECT_EQ(box.icon, QMessageBox::Warning) << row.code;
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok)) << row.code;
    EXPECT_EQ(box.parent, nullptr) << row.code;
    EXPECT_TRUE(outcome.result) << row.code;
  }
}

TEST(HttpStatusCodeHandler, AReplyWithAnErrorStatusShowsThatStatusNeverANetworkCodeOfTheSameNumber)
{
  const struct
  {
    qFolioFailure failure;
    const char * text;
    const char * cause; // beside it
  } table[] = {
    // Qt's code for HTTP 500 is 401, for HTTP 401 it is 204: neither is taken for the status.
    { HttpFailure(500, "Internal Server Error", QNetworkReply::InternalServerError),
      "An Http Error occured with error code 500 and server message: Internal Server Error",
      "Internal Server Error (HTTP 500)" },
    { HttpFailure(401, "Unauthorized", QNetworkReply::AuthenticationRequiredError),
      "An Http Error occured with error code 401 and server message: Unauthorized", "Unauthorized (HTTP 401)" },
    { HttpFailure(403, "Forbidden", QNetworkReply::ContentAccessDenied),
      "An Http Error occured with error code 403 and server message: Forbidden", "Forbidden (HTTP 403)" },
    { HttpFailure(404, "Not Found", QNetworkReply::ContentNotFoundError),
      "An Http Error occured with error code 404 and server message: Not Found", "Not Found (HTTP 404)" },
    { HttpFailure(502, QString(), QNetworkReply::UnknownServerError),
      "An Http Error occured with error code 502 and server message: ", "HTTP 502" },
  };
  for (const auto & row : table)
  {
    ForgetTheLastHttpCode();
    const Outcome outcome = Handle(Thrown(row.failure));
    EXPECT_EQ(outcome.titles, QStringList{ "HTTP ERROR" }) << row.text;
    EXPECT_EQ(outcome.boxes.value(0).text, row.text);
    EXPECT_EQ(outcome.informative, QStringList{ row.cause });
    EXPECT_TRUE(outcome.result);
  }
}

TEST(HttpStatusCodeHandler, FailuresWithoutACodeAreToldByTheirKindAndTheLibrarysOwnInTheGeneralBox)
{
  qFolioFailure stalled = NetworkFailure(QNetworkReply::OperationCanceledError,
                                         QStringLiteral("The server did not answer: nothing arrived or left for 120 s."));
  stalled.kind = qFolioAPI::ErrorTimeout;
  stalled.timedOut = true;
  qFolioFailure unreadable = NetworkFailure(QNetworkReply::NoError, QStringLiteral("Bad data: <html>"));
  unreadable.kind = qFolioAPI::ErrorResponseParse;
  unreadable.httpStatus = 200;
  const std::function<zorbException *()> thrown[] = {
    [&] { return Thrown(stalled).clone(); },
    [&] { return Thrown(unreadable).clone(); },
    [] {
      return new zorbXnatException(
        QStringLiteral("The server address \"ftp://someone:t0p-secret@example.org\" is no http or https address."));
    },
  };
  const struct
  {
    const char * title;
    const char * cause;
    bool result;
  } expected[] = {
    { "TimeoutError - 4", "The server did not answer: nothing arrived or left for 120 s.", true },
    { "ProtocolFailure - 399", "Bad data: <html>", true },
    { "General Error", "", false },
  };
  for (size_t i = 0; i < std::size(expected); ++i)
  {
    ForgetTheLastHttpCode();
    const std::unique_ptr<zorbException> failure(thrown[i]());
    const Outcome outcome = Handle(*failure);
    EXPECT_EQ(outcome.titles, QStringList{ expected[i].title });
    EXPECT_EQ(outcome.informative, QStringList{ expected[i].cause });
    EXPECT_EQ(outcome.result, expected[i].result);
  }
  // The general box holds the library's message, without the user info of the address in it.
  const Outcome general = Handle(
    zorbXnatException(QStringLiteral("The server address \"ftp://someone:t0p-secret@example.org\" is refused.")));
  EXPECT_EQ(general.boxes.value(0).text, "The server address \"ftp://example.org\" is refused.");
}

TEST(HttpStatusCodeHandler, WhatFailedGoesBesideTheBoxBeforeTheCause)
{
  ForgetTheLastHttpCode();
  const Outcome outcome = Handle(Thrown(HttpFailure(500, "Internal Server Error", QNetworkReply::InternalServerError)),
                                 "Upload of tri.vtk failed!");
  EXPECT_EQ(outcome.titles, QStringList{ "HTTP ERROR" });
  EXPECT_EQ(outcome.informative, QStringList{ "Upload of tri.vtk failed! Internal Server Error (HTTP 500)" });
}

TEST(HttpStatusCodeHandler, ACodeReportedTwiceInARowIsShownTheFirstTimeOnly)
{
  ForgetTheLastHttpCode();
  const zorbRuntimeException notFound = Thrown(HttpFailure(404, "Not Found", QNetworkReply::ContentNotFoundError));
  EXPECT_EQ(Handle(notFound).titles, QStringList{ "HTTP ERROR" });
  const Outcome again = Handle(notFound);
  EXPECT_TRUE(again.boxes.isEmpty());
  EXPECT_TRUE(again.result);
  EXPECT_EQ(Handle(notFound).titles, QStringList{ "HTTP ERROR" });

  // Another code in between, or a status and a network code of the same number: each is shown.
  const zorbRuntimeException refused = Thrown(NetworkFailure(QNetworkReply::ConnectionRefusedError));
  EXPECT_EQ(Handle(refused).titles, QStringList{ "ConnectionRefusedError - 1" });
  EXPECT_EQ(Handle(notFound).titles, QStringList{ "HTTP ERROR" });
  EXPECT_EQ(Handle(Thrown(NetworkFailure(404))).titles, QStringList{ "HTTP ERROR" });

  // The general box is always shown, and keeps the memory as it is.
  EXPECT_EQ(Handle(Thrown(NetworkFailure(404))).titles, QStringList{});
  EXPECT_EQ(Handle(Thrown(NetworkFailure(404))).titles, QStringList{ "HTTP ERROR" });
  EXPECT_EQ(Handle(zorbXnatException(QStringLiteral("Session closed."))).titles, QStringList{ "General Error" });
  EXPECT_EQ(Handle(zorbXnatException(QStringLiteral("Session closed."))).titles, QStringList{ "General Error" });
  EXPECT_TRUE(Handle(Thrown(NetworkFailure(404))).boxes.isEmpty());
}

TEST(HttpStatusCodeHandler, BoxesShowPlainTextWithoutTheUserInfoOfAddresses)
{
  ForgetTheLastHttpCode();
  qFolioFailure gone = HttpFailure(410, "<b>Gone</b> at https://u:secret@x.org", QNetworkReply::ContentGoneError);
  const Outcome outcome = Handle(Thrown(gone));
  ASSERT_EQ(outcome.titles, QStringList{ "HTTP ERROR" });
  EXPECT_EQ(outcome.boxes[0].text, "An Http Error occured with error code 410 and server message: <b>Gone</b> at "
                                   "https://x.org");
  EXPECT_EQ(outcome.informative, QStringList{ "<b>Gone</b> at https://x.org (HTTP 410)" });
  EXPECT_EQ(outcome.formats, QList<Qt::TextFormat>{ Qt::PlainText });
}

TEST(HttpStatusCodeHandler, ReadsWhatTheXnatLibraryThrows)
{
  tarvic::testing::Watchdog watchdog;
  XnatTestScope scope;
  zorbXnatLoginProfile profile;
  profile.setServerUrl(QUrl(scope.Url()));
  profile.setUserName(XnatTestScope::User());
  profile.setPassword(QStringLiteral("wrong"));
  zorbXnatSession session(profile);
  const auto failureOf = [](const std::function<void()> & call) {
    std::unique_ptr<zorbException> failure;
    try
    {
      call();
    }
    catch (const zorbRuntimeException & exception)
    {
      failure.reset(exception.clone());
    }
    EXPECT_TRUE(failure);
    return failure ? std::move(failure) : std::make_unique<zorbException>(QStringLiteral("no failure"));
  };

  // A rejected login: the server's 401.
  ForgetTheLastHttpCode();
  Outcome outcome = Handle(*failureOf([&] { session.open(); }));
  EXPECT_EQ(outcome.titles, QStringList{ "HTTP ERROR" });
  EXPECT_TRUE(outcome.boxes.value(0).text.startsWith("An Http Error occured with error code 401 and server message: "))
    << outcome.boxes.value(0).text.toStdString();
  EXPECT_FALSE(outcome.boxes.value(0).text.contains("wrong"));

  // An experiments listing answered with HTTP 500: its status, never "InternalServerError - 401".
  profile.setPassword(XnatTestScope::Password());
  zorbXnatSession open(profile);
  open.open();
  scope.SetRules({ QJsonObject{ { "path", "/experiments$" }, { "status", 500 } } });
  outcome = Handle(
    *failureOf([&] { open.httpSync(open.httpGet(QStringLiteral("/data/archive/projects/P1/subjects/S01/experiments"))); }));
  EXPECT_EQ(outcome.titles, QStringList{ "HTTP ERROR" });
  EXPECT_EQ(outcome.boxes.value(0).text,
            "An Http Error occured with error code 500 and server message: Internal Server Error");
  EXPECT_EQ(outcome.informative, QStringList{ "Internal Server Error (HTTP 500)" });
  EXPECT_TRUE(outcome.result);
  open.close();

  // A server that is not there: the network layer's code.
  const std::unique_ptr<tarvic::testing::XnatTestServer> gone = tarvic::testing::XnatTestServer::StartPrivate();
  XnatTestScope goneScope(QStringLiteral("default"), *gone);
  profile.setServerUrl(QUrl(goneScope.Url()));
  gone->Stop();
  zorbXnatSession refused(profile);
  outcome = Handle(*failureOf([&] { refused.open(); }));
  EXPECT_EQ(outcome.titles, QStringList{ "ConnectionRefusedError - 1" });
  EXPECT_EQ(outcome.informative, QStringList{ "Connection refused" });
}

} // namespace
