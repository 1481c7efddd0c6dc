/*
 * Implements an exception type based on zorbXnatException, using the shared macro.
 */
#include "zorbXnatAuthenticationException.h"

ZORB_IMPLEMENT_EXCEPTION(zorbXnatAuthenticationException, zorbXnatException, "zorbXnatAuthenticationException")
