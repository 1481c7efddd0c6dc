#ifndef zorbXnatTimeoutException_h
#define zorbXnatTimeoutException_h

#include "zorbXnatException.h"

/** A request timed out on the network. */
ZORB_DECLARE_EXCEPTION(zorbXnatTimeoutException, zorbXnatException)

#endif
