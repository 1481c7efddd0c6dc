#ifndef zorbXnatAuthenticationException_h
#define zorbXnatAuthenticationException_h

#include "zorbXnatException.h"

/** The server demanded authentication: the credentials were rejected, or the session ended on
 *  the server. The session is closed before this leaves it. */
ZORB_DECLARE_EXCEPTION(zorbXnatAuthenticationException, zorbXnatException)

#endif
