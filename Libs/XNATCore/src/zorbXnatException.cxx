/*
 * Implements the exception type `zorbXnatException`, derived from `zorbRuntimeException`.
 */
#include "zorbXnatException.h"

ZORB_IMPLEMENT_EXCEPTION(zorbXnatException, zorbRuntimeException, "zorbXnatException")
