/*
 * Implements `zorbXnatInvalidSessionException`, which handlers of `zorbXnatException` catch too.
 */
#include "zorbXnatInvalidSessionException.h"

ZORB_IMPLEMENT_EXCEPTION(zorbXnatInvalidSessionException, zorbXnatException, "zorbXnatInvalidSessionException")
