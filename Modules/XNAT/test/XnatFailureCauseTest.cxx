// The one-line cause of a failed request that the browser and the connection page show: read from
// what the XNAT library's exception carries as data, whatever the wording of its message.
#include "QorvaXnatFailureCause.h"

#include "zorbXnatException.h"
#include "zorbXnatRequestFailure.h"
#include "zorbXnatTimeoutException.h"

#include <QNetworkReply>

#include <gtest/gtest.h>

namespace
{

qFolioFailure Failure(qFolioAPI::ErrorType kind, int networkError, const QString & reason)
{
  qFolioFailure failure;
  failure.kind = kind;
  failure.networkError = networkError;
  failure.reason = reason;
  return failure;
}

TEST(XnatFailureCause, ComesFromTheFactsNotFromTheWordsOfTheMessage)
{
  qFolioFailure notFound = Failure(qFolioAPI::ErrorNetwork, QNetworkReply::ContentNotFoundError, "Error transferring");
  notFound.httpStatus = 404;
  notFound.httpReason = "Not Found";
  notFound.serverText = "No such project";
  qFolioFailure bare = notFound;
  bare.httpStatus = 502;
  bare.httpReason.clear();
  qFolioFailure stalled = Failure(qFolioAPI::ErrorTimeout, QNetworkReply::OperationCanceledError,
                                  "The server did not answer: nothing arrived or left for 1 s.");
  stalled.timedOut = true;
  qFolioFailure expired = Failure(qFolioAPI::ErrorSsl, 0, "SSL errors have occurred: ...");
  expired.certificateErrors = { QSslError::SelfSignedCertificate, QSslError::CertificateExpired };
  qFolioFailure otherHost = expired;
  otherHost.certificateErrors = { QSslError::HostNameMismatch };
  qFolioFailure untrusted = expired;
  untrusted.certificateErrors = { QSslError::SelfSignedCertificate };
  const struct
  {
    qFolioFailure facts;
    QString cause;
  } table[] = {
    { notFound, "Not Found (HTTP 404)" },
    { bare, "HTTP 502" },
    { stalled, "The server did not answer: nothing arrived or left for 1 s." },
    { expired, "certificate expired" },
    { otherHost, "certificate issued for another host" },
    { untrusted, "certificate not trusted" },
    { Failure(qFolioAPI::ErrorSsl, QNetworkReply::SslHandshakeFailedError, "..."), "TLS handshake failed" },
    { Failure(qFolioAPI::ErrorNetwork, QNetworkReply::ConnectionRefusedError, "..."), "Connection refused" },
    { Failure(qFolioAPI::ErrorNetwork, QNetworkReply::HostNotFoundError, "..."), "Host not found" },
    { Failure(qFolioAPI::ErrorNetwork, QNetworkReply::RemoteHostClosedError, "..."), "The server closed the connection" },
    { Failure(qFolioAPI::ErrorTimeout, QNetworkReply::TimeoutError, "..."), "The server did not answer in time" },
    { Failure(qFolioAPI::ErrorNetwork, QNetworkReply::UnknownNetworkError, "Network unreachable"), "Network unreachable" },
  };
  for (const auto & row : table)
  {
    // A message in words the cause does not read.
    const zorbRuntimeException thrown(QStringLiteral("Reworded: {0}: 0: server replied: Teapot (HTTP 418)"),
                                      zorbXnatRequestFailure(QStringLiteral("{0}: ..."), row.facts));
    EXPECT_EQ(QorvaXnatFailureCause::Of(thrown), row.cause) << row.cause.toStdString();
  }
  // The same from the family's own classes.
  EXPECT_EQ(QorvaXnatFailureCause::Of(
              zorbXnatTimeoutException(QStringLiteral("Http request failed."), zorbXnatRequestFailure(QString(), stalled))),
            "The server did not answer: nothing arrived or left for 1 s.");
}

TEST(XnatFailureCause, AFailureOfTheLibrarysOwnIsItsMessageWithoutUserInfo)
{
  EXPECT_EQ(QorvaXnatFailureCause::Of(zorbXnatException(
              QStringLiteral("The server address \"ftp://someone:t0p-secret@example.org\" is no http or https address."))),
            "The server address \"ftp://example.org\" is no http or https address.");
}

} // namespace
