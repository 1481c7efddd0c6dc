#ifndef zorbRuntimeException_h
#define zorbRuntimeException_h

#include "zorbException.h"

/** A failure found while the program runs (a failed request, an unreadable file ...). */
ZORB_DECLARE_EXCEPTION(zorbRuntimeException, zorbException)

#endif
