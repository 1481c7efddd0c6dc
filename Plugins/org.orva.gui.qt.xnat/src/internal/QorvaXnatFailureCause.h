#ifndef QorvaXnatFailureCause_h
#define QorvaXnatFailureCause_h

#include <QString>

/** The reason a request to the XNAT server failed, in one short line for the user, read from the
 *  description of the XNAT library's exception: what the network layer said ("Connection refused",
 *  "TLS handshake failed", "certificate not trusted", "Host not found" ...) or, when the server
 *  answered, the server's own reason. Never holds the user info of an address. */
class QorvaXnatFailureCause
{
public:
  QorvaXnatFailureCause() = delete;

  static QString Of(const QString & description);
};

#endif
