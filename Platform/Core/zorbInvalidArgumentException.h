#ifndef zorbInvalidArgumentException_h
#define zorbInvalidArgumentException_h

#include "zorbRuntimeException.h"

/** A caller passed a value the operation cannot accept (an unknown id, an invalid reference ...). */
ZORB_DECLARE_EXCEPTION(zorbInvalidArgumentException, zorbRuntimeException)

#endif
