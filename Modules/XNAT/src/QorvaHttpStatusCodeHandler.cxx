/*
 * Turns a failed request to the XNAT server into at most one warning box. HandleErrorMessage reads
 * the facts that the exception carries, picks one code from them in a fixed order (server status,
 * timeout, network error, unreadable reply) and passes it to ShowHttpError or
 * ShowStatusCodeMessage; without a code the exception's message goes to ShowGeneralError. All
 * three end in ShowWarning, which builds the box. s_LastShown lives across calls and lets the
 * second of two equal failures in a row pass without a box.
 */
#include "QorvaHttpStatusCodeHandler.h"

#include "QorvaMessageBox.h"
#include "QorvaXnatFailureCause.h"
#include "qFolioAPI.h"
#include "zorbXnatRequestFailure.h"

#include <QHash>
#include <QNetworkReply>

// The code of the last box with its kind, such as "HTTP 404" or "code 3"; empty at the start and
// after a repeat was passed over.
QString QorvaHttpStatusCodeHandler::s_LastShown;

namespace
{

// Both pointers refer to string literals, which live as long as the program, so copies of an entry
// stay valid.
struct CodeMessage
{
  const char * title;
  const char * text;
};

/** The box of each network error code of QNetworkReply. */
const QHash<qint32, CodeMessage> & CodeMessages()
{
  // Built at the first call and kept. The keys are network codes, not HTTP statuses: 401 here is
  // Qt's InternalServerError, while an HTTP 401 goes straight to ShowHttpError and is not looked
  // up.
  static const QHash<qint32, CodeMessage> messages = {
    { 1,
      { "ConnectionRefusedError - 1", "The remote server refused the connection (the server is not accepting requests)." } },
    { 2,
      { "RemoteHostClosedError - 2",
        "The remote server closed the connection prematurely, before the entire reply was received and processed." } },
    { 3, { "HostNotFoundError - 3", "The remote host name was not found (invalid hostname)." } },
    { 4, { "TimeoutError - 4", "The connection to the remote server timed out." } },
    { 5,
      { "OperationCanceledError - 5",
        "The operation was canceled via calls to abort() or close() before it was finished." } },
    { 6,
      { "SslHandshakeFailedError - 6",
        "The SSL/TLS handshake failed and the encrypted channel could not be established. The sslErrors() signal "
        "should have been emitted." } },
    { 7,
      { "TemporaryNetworkFailureError - 7",
        "The connection was broken due to disconnection from the network, however the system has initiated roaming to "
        "another access point. The request should be resubmitted and will be processed as soon as the connection is "
        "re-established." } },
    { 8,
      { "NetworkSessionFailedError - 8",
        "The connection was broken due to disconnection from the network or failure to start the network." } },
    { 9,
      { "BackgroundRequestNotAllowedError - 9",
        "The background request is not currently allowed due to platform policy." } },
    { 10,
      { "TooManyRedirectsError - 10 ",
        "While following redirects, the maximum limit was reached. The limit is by default set to 50 or as set by "
        "QNetworkRequest::setMaxRedirectsAllowed()." } },
    { 11,
      { "InsecureRedirectError - 11 ",
        "While following redirects, the network access API detected a redirect from a encrypted protocol (https) to an "
        "unencrypted one (http)." } },
    { 99, { "UnknownNetworkError - 99", "An unknown network-related error was detected." } },
    { 101,
      { "ProxyConnectionRefusedError - 101",
        "The connection to the proxy server was refused (the proxy server is not accepting requests)." } },
    { 102,
      { "ProxyConnectionClosedError - 102",
        "The proxy server closed the connection prematurely, before the entire reply was received and processed." } },
    { 103, { "ProxyNotFoundError - 103", "The proxy host name was not found (invalid proxy hostname)." } },
    { 104,
      { "ProxyTimeoutError - 104",
        "The connection to the proxy timed out or the proxy did not reply in time to the request sent." } },
    { 105,
      { "ProxyAuthenticationRequiredError - 105",
        "The proxy requires authentication in order to honour the request but did not accept any credentials offered "
        "(if any)." } },
    { 199, { "UnknownProxyError - 199", "An unknown proxy-related error was detected." } },
    { 201, { "ContentAccessDenied - 201", "The access to the remote content was denied (similar to HTTP error 401)." } },
    { 202,
      { "ContentOperationNotPermittedError - 202", "The operation requested on the remote content is not permitted." } },
    { 203, { "ContentNotFoundError - 203", "The remote content was not found at the server (similar to HTTP error 404)." } },
    { 204,
      { "AuthenticationRequiredError - 204",
        "The remote server requires authentication to serve the content but the credentials provided were not accepted "
        "(if any)." } },
    { 205,
      { "ContentReSendError - 205",
        "The request needed to be sent again, but this failed for example because the upload data could not be read a "
        "second time." } },
    { 206,
      { "ContentConflictError - 206",
        "The request could not be completed due to a conflict with the current state of the resource." } },
    { 207, { "ContentGoneError - 207", "The requested resource is no longer available at the server." } },
    { 299, { "UnknownContentError - 299", "An unknown error related to the remote content was detected." } },
    { 301,
      { "ProtocolUnknownError - 301",
        "The Network Access API cannot honor the request because the protocol is not known." } },
    { 302, { "ProtocolInvalidOperationError - 302", "The requested operation is invalid for this protocol." } },
    { 399,
      { "ProtocolFailure - 399",
        "A breakdown in protocol was detected (parsing error, invalid or unexpected responses, etc.)." } },
    { 401,
      { "InternalServerError - 401",
        "The server encountered an unexpected condition which prevented it from fulfilling the request." } },
    { 402,
      { "OperationNotImplementedError - 402",
        "The server does not support the functionality required to fulfill the request." } },
    { 403, { "ServiceUnavailableError - 403", "The server is unable to handle the request at this time." } },
    { 499, { "UnknownServerError - 499", "An unknown error related to the server response was detected." } },
  };
  return messages;
}

void ShowWarning(const QString & title, const QString & text, const QString & informative)
{
  QorvaMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
  // Server texts are shown as they are, never interpreted as markup.
  box.setTextFormat(Qt::PlainText);
  // The two can be equal, as when a failure of the library's own is shown without a `what`; the
  // sentence then appears once.
  if (!informative.isEmpty() && informative != text)
  {
    box.setInformativeText(informative);
  }
  box.exec();
}

} // namespace

// Returns true when the failure had a code, also when its box was left out as a repeat, and false
// when it had none. The general box of the second case is shown each time and leaves s_LastShown
// as it is.
bool QorvaHttpStatusCodeHandler::HandleErrorMessage(const zorbException & failure, const QString & what)
{
  const qFolioFailure facts = zorbXnatRequestFailure::of(failure);
  const QString cause = QorvaXnatFailureCause::After(what, failure); // what failed, then why
  // The status of the reply when the server answered with one; else the network layer's code, or
  // the code that names the kind of failure.
  const bool replyStatus = facts.kind != qFolioAPI::ErrorNone && facts.httpStatus >= 400;
  // 0 means that no code was found; it is also the value of QNetworkReply::NoError, so no network
  // failure uses it.
  qint32 code = 0;
  QString serverMessage;
  // The status wins over a network error in the same failure: a 404 reply is told as HTTP 404, not
  // as Qt's 203. A status below 400, such as 302, does not count and leaves the choice to the
  // branches below.
  if (replyStatus)
  {
    code = facts.httpStatus;
    // A reply without a reason phrase is told in the server's own text.
    serverMessage = facts.httpReason.isEmpty() ? facts.serverText : facts.httpReason;
  }
  else if (facts.timedOut)
  {
    // Tested before networkError, so a timeout gets its own box whatever network code came with
    // it. No server message is needed: 4 is in the table, as is 399 below.
    code = QNetworkReply::TimeoutError;
  }
  else if (facts.networkError != QNetworkReply::NoError)
  {
    code = facts.networkError;
    serverMessage = facts.reason;
  }
  else if (facts.kind == qFolioAPI::ErrorResponseParse)
  {
    code = QNetworkReply::ProtocolFailure;
  }
  if (code == 0)
  {
    ShowGeneralError(qFolioAPI::withoutUserInfo(failure.message()), cause);
    return false;
  }
  // A status and a network code of the same number are different failures.
  const QString shown = (replyStatus ? QStringLiteral("HTTP %1") : QStringLiteral("code %1")).arg(code);
  // Copied before a box opens: events handled while it is up may bring another failure through
  // here and change s_LastShown, and both comparisons with `last` must agree.
  const QString last = s_LastShown;
  if (shown != last)
  {
    if (replyStatus)
    {
      ShowHttpError(code, qFolioAPI::withoutUserInfo(serverMessage), cause);
    }
    else
    {
      ShowStatusCodeMessage(code, qFolioAPI::withoutUserInfo(serverMessage), cause);
    }
  }
  // A repeat clears the memory, so the failure after it is shown again. With three HTTP 404 in a
  // row, the first opens a box and stores "HTTP 404", the second is silent and stores an empty
  // text, and the third opens a box.
  s_LastShown = shown == last ? QString() : shown;
  return true;
}

// For network codes: a code in the table is explained by its entry, and `serverMessage` is used
// only when there is none.
void QorvaHttpStatusCodeHandler::ShowStatusCodeMessage(qint32 code, const QString & serverMessage, const QString & cause)
{
  // CodeMessages returns a reference to one and the same hash, so this iterator can be compared
  // with the constEnd() of a second call.
  const auto known = CodeMessages().constFind(code);
  if (known != CodeMessages().constEnd())
  {
    ShowWarning(QString::fromLatin1(known->title), QString::fromLatin1(known->text), cause);
    return;
  }
  ShowHttpError(code, serverMessage, cause);
}

// Reached directly for a status of 400 or more, and as the fallback for a network code without an
// entry. The number and the server's words are all it has to tell.
void QorvaHttpStatusCodeHandler::ShowHttpError(qint32 code, const QString & serverMessage, const QString & cause)
{
  ShowWarning(QStringLiteral("HTTP ERROR"),
              QStringLiteral("An Http Error occured with error code ") + QString::number(code) +
                QStringLiteral(" and server message: ") + serverMessage,
              cause);
}

void QorvaHttpStatusCodeHandler::ShowGeneralError(const QString & text, const QString & cause)
{
  ShowWarning(QStringLiteral("General Error"), text, cause);
}
