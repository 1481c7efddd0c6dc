#include "QorvaXnatFailureCause.h"

#include "qFolioAPI.h"
#include "zorbXnatRequestFailure.h"

#include <QNetworkReply>

namespace
{

/** A certificate the client does not trust fails the TLS handshake: said by the most telling of
 *  the certificate's errors. */
QString TlsCause(const qFolioFailure & failure)
{
  if (failure.certificateErrors.contains(QSslError::CertificateExpired))
  {
    return QStringLiteral("certificate expired");
  }
  if (failure.certificateErrors.contains(QSslError::HostNameMismatch))
  {
    return QStringLiteral("certificate issued for another host");
  }
  if (!failure.certificateErrors.isEmpty())
  {
    return QStringLiteral("certificate not trusted");
  }
  return QStringLiteral("TLS handshake failed");
}

/** The network layer's cause by its code; its own words for the others. */
QString NetworkCause(const qFolioFailure & failure)
{
  switch (failure.networkError)
  {
    case QNetworkReply::ConnectionRefusedError:
      return QStringLiteral("Connection refused");
    case QNetworkReply::HostNotFoundError:
      return QStringLiteral("Host not found");
    case QNetworkReply::RemoteHostClosedError:
      return QStringLiteral("The server closed the connection");
    case QNetworkReply::TimeoutError:
      return QStringLiteral("The server did not answer in time");
    default:
      return failure.reason.trimmed();
  }
}

} // namespace

QString QorvaXnatFailureCause::Of(const zorbException & exception)
{
  const qFolioFailure failure = zorbXnatRequestFailure::of(exception);
  QString cause;
  if (failure.kind == qFolioAPI::ErrorNone)
  {
    cause = exception.message(); // the library's own
  }
  else if (failure.httpStatus >= 400)
  {
    // The server's status, not its own words (which the message boxes show in full).
    const QString status = QStringLiteral("HTTP %1").arg(failure.httpStatus);
    cause = failure.httpReason.isEmpty() ? status : QStringLiteral("%1 (%2)").arg(failure.httpReason, status);
  }
  else if (failure.timedOut)
  {
    cause = failure.reason; // the client's words, with how long it waited
  }
  else if (failure.kind == qFolioAPI::ErrorSsl || !failure.certificateErrors.isEmpty())
  {
    cause = TlsCause(failure);
  }
  else
  {
    cause = NetworkCause(failure);
  }
  return qFolioAPI::withoutUserInfo(cause).section(QLatin1Char('\n'), 0, 0).trimmed();
}

QString QorvaXnatFailureCause::After(const QString & what, const zorbException & exception)
{
  const QString cause = Of(exception);
  if (what.isEmpty())
  {
    return cause;
  }
  return cause.isEmpty() ? what : what + QLatin1Char(' ') + cause;
}
