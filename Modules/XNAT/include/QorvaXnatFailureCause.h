#ifndef QorvaXnatFailureCause_h
#define QorvaXnatFailureCause_h

#include <QString>

class zorbException;

/** The reason a request to the XNAT server failed, in one short line for the user, read from what
 *  the XNAT library's exception carries as data (zorbXnatRequestFailure), never from its wording:
 *  the server's status when it answered ("Not Found (HTTP 404)"), the client's words when the
 *  request stood still, a certificate or TLS problem, or the network layer's cause ("Connection
 *  refused", "Host not found" ...). A failure of the library's own (an address it refuses) is its
 *  message. Never holds the user info of an address. */
class QorvaXnatFailureCause
{
public:
  QorvaXnatFailureCause() = delete;

  static QString Of(const zorbException & exception);

  /** What failed ("Download of x failed!"), then the cause beside it; either alone when the other
   *  is empty. */
  static QString After(const QString & what, const zorbException & exception);
};

#endif
