/*
 * Defines the exception that throwTranslated raises when a request times out.
 */
#include "zorbXnatTimeoutException.h"

ZORB_IMPLEMENT_EXCEPTION(zorbXnatTimeoutException, zorbXnatException, "zorbXnatTimeoutException")
