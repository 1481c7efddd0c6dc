/*
 * Generates the overrides that keep this type through copying and rethrowing.
 */
#include "zorbInvalidArgumentException.h"

ZORB_IMPLEMENT_EXCEPTION(zorbInvalidArgumentException, zorbRuntimeException, "zorbInvalidArgumentException")
