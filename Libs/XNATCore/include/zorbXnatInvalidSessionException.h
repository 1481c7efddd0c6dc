#ifndef zorbXnatInvalidSessionException_h
#define zorbXnatInvalidSessionException_h

#include "zorbXnatException.h"

/** A call that needs an open session found it closed ("Session closed."). */
ZORB_DECLARE_EXCEPTION(zorbXnatInvalidSessionException, zorbXnatException)

#endif
