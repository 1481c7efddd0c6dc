// The boxes of the status-code handler: one per network error code, the general box, the memory
// of the last code, plain text without user info, and the texts the XNAT library really throws.
#include "ForgetTheLastHttpCode.h"
#include "QorvaHttpStatusCodeHandler.h"

#include "orvaDialogRecorder.h"
#include "tarvicWatchdog.h"
#include "tarvicXnatTestServer.h"
#include "zorbRuntimeException.h"
#include "zorbXnatSession.h"

#include <QMessageBox>

#include <gtest/gtest.h>

using orva::testing::ForgetTheLastHttpCode;
using tarvic::testing::DialogRecorder;
using tarvic::testing::XnatTestScope;

namespace
{

/** A description as the XNAT library makes it for a request that failed with `code`. */
QString Described(const QString & code, const QString & failedMarker = QStringLiteral("Http request failed. "))
{
  return failedMarker + QStringLiteral("{2f1c9a35-7c1e-4c0e-9d43-0e1b5d3c7a11}: ") + code +
         QStringLiteral(": Error transferring http://127.0.0.1:8080/data/archive/projects - server replied: Not Found");
}

struct Outcome
{
  bool result = false;
  QList<DialogRecorder::Seen> boxes;
  QStringList titles;
};

Outcome Handle(const QString & text)
{
  DialogRecorder dialogs;
  Outcome outcome;
  outcome.result = QorvaHttpStatusCodeHandler::HandleErrorMessage(text.toUtf8().constData());
  outcome.boxes = dialogs.Dialogs();
  outcome.titles = dialogs.Titles();
  return outcome;
}


TEST(HttpStatusCodeHandler, EachNetworkErrorCodeHasItsBox)
{
  const struct
  {
    const char * code; // as it stands before ": Error"
    const char * title;
    const char * text;
  } table[] = {
    { "1", "ConnectionRefusedError - 1",
      "The remote server refused the connection (the server is not accepting requests)." },
    { "2", "RemoteHostClosedError - 2",
      "The remote server closed the connection prematurely, before the entire reply was received and processed." },
    { "3", "HostNotFoundError - 3", "The remote host name was not found (invalid hostname)." },
    { "4", "TimeoutError - 4", "The connection to the remote server timed out." },
    { "5", "OperationCanceledError - 5",
      "The operation was canceled via calls to abort() or close() before it was finished." },
    { "6", "SslHandshakeFailedError - 6",
      "The SSL/TLS handshake failed and the encrypted channel could not be established. The sslErrors() signal should "
      "have been emitted." },
    { "7", "TemporaryNetworkFailureError - 7",
      "The connection was broken due to disconnection from the network, however the system has initiated roaming to "
      "another access point. The request should be resubmitted and will be processed as soon as the connection is "
      "re-established." },
    { "8", "NetworkSessionFailedError - 8",
      "The connection was broken due to disconnection from the network or failure to start the network." },
    { "9", "BackgroundRequestNotAllowedError - 9",
      "The background request is not currently allowed due to platform policy." },
    { "10", "TooManyRedirectsError - 10 ",
      "While following redirects, the maximum limit was reached. The limit is by default set to 50 or as set by "
      "QNetworkRequest::setMaxRedirectsAllowed()." },
    { "11", "InsecureRedirectError - 11 ",
      "While following redirects, the network access API detected a redirect from a encrypted protocol (https) to an "
      "unencrypted one (http)." },
    { "99", "UnknownNetworkError - 99", "An unknown network-related error was detected." },
    { "101", "ProxyConnectionRefusedError - 101",
      "The connection to the proxy server was refused (the proxy server is not accepting requests)." },
    { "102", "ProxyConnectionClosedError - 102",
      "The proxy server closed the connection prematurely, before the entire reply was received and processed." },
    { "103", "ProxyNotFoundError - 103", "The proxy host name was not found (invalid proxy hostname)." },
    { "104", "ProxyTimeoutError - 104",
      "The connection to the proxy timed out or the proxy did not reply in time to the request sent." },
    { "105", "ProxyAuthenticationRequiredError - 105",
      "The proxy requires authentication in order to honour the request but did not accept any credentials offered (if "
      "any)." },
    { "199", "UnknownProxyError - 199", "An unknown proxy-related error was detected." },
    { "201", "ContentAccessDenied - 201", "The access to the remote content was denied (similar to HTTP error 401)." },
    { "202", "ContentOperationNotPermittedError - 202", "The operation requested on the remote content is not permitted." },
    { "203", "ContentNotFoundError - 203", "The remote content was not found at the server (similar to HTTP error 404)." },
    { "204", "AuthenticationRequiredError - 204",
      "The remote server requires authentication to serve the content but the credentials provided were not accepted "
      "(if any)." },
    { "205", "ContentReSendError - 205",
      "The request needed to be sent again, but this failed for example because the upload data could not be read a "
      "second time." },
    { "206", "ContentConflictError - 206",
      "The request could not be completed due to a conflict with the current state of the resource." },
    { "207", "ContentGoneError - 207", "The requested resource is no longer available at the server." },
    { "299", "UnknownContentError - 299", "An unknown error related to the remote content was detected." },
    { "301", "ProtocolUnknownError - 301",
      "The Network Access API cannot honor the request because the protocol is not known." },
    { "302", "ProtocolInvalidOperationError - 302", "The requested operation is invalid for this protocol." },
    { "399", "ProtocolFailure - 399",
      "A breakdown in protocol was detected (parsing error, invalid or unexpected responses, etc.)." },
    { "401", "InternalServerError - 401",
      "The server encountered an unexpected condition which prevented it from fulfilling the request." },
    { "402", "OperationNotImplementedError - 402",
      "The server does not support the functionality required to fulfill the request." },
    { "403", "ServiceUnavailableError - 403", "The server is unable to handle the request at this time." },
    { "499", "UnknownServerError - 499", "An unknown error related to the server response was detected." },
    // Codes outside the table carry the server's reason.
    { "999", "HTTP ERROR", "An Http Error occured with error code 999 and server message: Not Found" },
    { "500", "HTTP ERROR", "An Http Error occured with error code 500 and server message: Not Found" },
  };
  for (const auto & row : table)
  {
    ForgetTheLastHttpCode();
    const Outcome outcome = Handle(Described(QString::fromLatin1(row.code)));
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

TEST(HttpStatusCodeHandler, ACodeReportedTwiceInARowIsShownTheFirstTimeOnly)
{
  ForgetTheLastHttpCode();
  // Without the marker of a failed request, the whole text follows in the general box.
  const QString notFound = Described(QStringLiteral("203"), QString());
  Outcome first = Handle(notFound);
  EXPECT_EQ(first.titles, (QStringList{ "ContentNotFoundError - 203", "General Error" }));
  EXPECT_EQ(first.boxes.value(1).text, notFound);
  EXPECT_FALSE(first.result);
  EXPECT_TRUE(Handle(notFound).boxes.isEmpty());
  EXPECT_EQ(Handle(notFound).titles, (QStringList{ "ContentNotFoundError - 203", "General Error" }));

  // Another code in between: each is shown.
  EXPECT_EQ(Handle(Described(QStringLiteral("204"))).titles, QStringList{ "AuthenticationRequiredError - 204" });
  EXPECT_EQ(Handle(Described(QStringLiteral("203"))).titles, QStringList{ "ContentNotFoundError - 203" });
}

TEST(HttpStatusCodeHandler, TextsWithoutCodeOrReasonGoWholeIntoTheGeneralBox)
{
  ForgetTheLastHttpCode();
  ASSERT_EQ(Handle(Described(QStringLiteral("203"))).boxes.size(), 1); // remembers 203
  const QString table[] = {
    QStringLiteral("Session closed."),
    QStringLiteral("Http request failed. 404: Error transferring, without the reason"), // no "server replied: "
    QStringLiteral("Http request failed. The server replied: Not Found"),               // no ": Error"
    Described(QStringLiteral("abc")),                                                   // no digits before it
    QStringLiteral("203: Error - server replied: x").mid(3),                            // nothing before ": Error"
    QString(),
  };
  for (const QString & text : table)
  {
    const Outcome outcome = Handle(text);
    ASSERT_EQ(outcome.boxes.size(), 1) << text.toStdString();
    EXPECT_EQ(outcome.boxes.first().title, "General Error");
    EXPECT_EQ(outcome.boxes.first().text, text);
    EXPECT_FALSE(outcome.result);
  }
  // The remembered code is kept through them.
  EXPECT_TRUE(Handle(Described(QStringLiteral("203"))).boxes.isEmpty());
}

TEST(HttpStatusCodeHandler, BoxesShowPlainTextWithoutTheUserInfoOfAddresses)
{
  ForgetTheLastHttpCode();
  DialogRecorder dialogs;
  QList<Qt::TextFormat> formats;
  for (int i = 0; i < 2; ++i)
  {
    dialogs.Answer([&formats](QDialog & dialog) {
      formats << static_cast<QMessageBox &>(dialog).textFormat();
      return int(QMessageBox::Ok);
    });
  }
  const QString text = QStringLiteral("{id}: 777: Error transferring https://tarvic:Pa55w0rd@xnat.example.org/data - "
                                      "server replied: <b>Gone</b> at https://u:secret@x.org");
  QorvaHttpStatusCodeHandler::HandleErrorMessage(text.toUtf8().constData());
  ASSERT_EQ(dialogs.Titles(), (QStringList{ "HTTP ERROR", "General Error" }));
  EXPECT_EQ(dialogs.Dialogs()[0].text,
            "An Http Error occured with error code 777 and server message: <b>Gone</b> at https://x.org");
  EXPECT_EQ(dialogs.Dialogs()[1].text, "{id}: 777: Error transferring https://xnat.example.org/data - server replied: "
                                       "<b>Gone</b> at https://x.org");
  EXPECT_EQ(formats, (QList<Qt::TextFormat>{ Qt::PlainText, Qt::PlainText }));
}

TEST(HttpStatusCodeHandler, ReadsWhatTheXnatLibraryThrows)
{
  tarvic::testing::Watchdog watchdog;
  XnatTestScope scope;
  scope.SetRules({ QJsonObject{ { "path", "/data/archive/projects$" }, { "status", 404 } } });
  zorbXnatLoginProfile profile;
  profile.setServerUrl(QUrl(scope.Url()));
  profile.setUserName(XnatTestScope::User());
  profile.setPassword(QStringLiteral("wrong"));
  zorbXnatSession session(profile);

  ForgetTheLastHttpCode();
  // A rejected login names the code but carries no reply of the server ("Host requires
  // authentication"): the whole text in the general box, without the password.
  QString description;
  try
  {
    session.open();
  }
  catch (const zorbRuntimeException & exception)
  {
    description = QString::fromUtf8(exception.what());
  }
  EXPECT_TRUE(description.contains(QStringLiteral("204: "))) << description.toStdString();
  Outcome outcome = Handle(description);
  EXPECT_EQ(outcome.titles, QStringList{ "General Error" });
  ASSERT_EQ(outcome.boxes.size(), 1);
  EXPECT_EQ(outcome.boxes[0].text, description);
  EXPECT_FALSE(description.contains(QStringLiteral("wrong")));
  EXPECT_FALSE(outcome.result);

  // A listing the server does not find: one box, and the text counts as a failed request.
  profile.setPassword(XnatTestScope::Password());
  zorbXnatSession open(profile);
  open.open();
  try
  {
    open.httpSync(open.httpGet(QStringLiteral("/data/archive/projects")));
  }
  catch (const zorbRuntimeException & exception)
  {
    description = QString::fromUtf8(exception.what());
  }
  outcome = Handle(description);
  EXPECT_EQ(outcome.titles, QStringList{ "ContentNotFoundError - 203" });
  EXPECT_TRUE(outcome.result);
  open.close();
}

} // namespace
