#ifndef zorbXnatProtocolFailureException_h
#define zorbXnatProtocolFailureException_h

#include "zorbXnatException.h"

/** A reply could not be read, or lacks what the protocol promises (a session id, a version). */
ZORB_DECLARE_EXCEPTION(zorbXnatProtocolFailureException, zorbXnatException)

#endif
