#ifndef qFolioFailure_h
#define qFolioFailure_h

#include "qFolioAPI.h"

#include <QList>
#include <QSslError>
#include <QString>

/** What happened to a query that failed, as data: callers tell failures apart by these fields,
 *  never by the wording of the error text (which says the same for people). Fields that do not
 *  apply stay empty: a request that reached no server has no HTTP status, a refused connection no
 *  server text. */
class qFolioFailure
{
public:
  /** The kind of failure; ErrorNone while nothing failed. */
  qFolioAPI::ErrorType kind = qFolioAPI::ErrorNone;
  /** Qt's QNetworkReply::NetworkError of the reply; 0 when the network layer reported none. */
  int networkError = 0;
  /** What went wrong in words: the network layer's ("Connection refused"), or the client's own
   *  (a stall, a file that could not be read or written, an unknown query, certificate errors, a
   *  reply that could not be read). */
  QString reason;
  /** The reply's HTTP status and the reason phrase of its status line ("Not Found"); 0 and empty
   *  when no status arrived. */
  int httpStatus = 0;
  QString httpReason;
  /** The start of the body of the server's error reply, as one line of plain text (an error page
   *  without its markup, shortened); empty when it sent none. */
  QString serverText;
  /** The certificate errors that failed the TLS handshake. */
  QList<QSslError::SslError> certificateErrors;
  /** Whether the client's own stall time-out ended the request (nothing arrived or left for the
   *  time-out); the kind is ErrorTimeout then. */
  bool timedOut = false;
  /** Whether the caller ended the request (qFolioAPI::cancel); the kind is ErrorNetwork then. */
  bool cancelled = false;
};

#endif
