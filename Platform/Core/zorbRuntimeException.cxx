/*
 * Adds no state; message and cause stay in zorbException.
 */
#include "zorbRuntimeException.h"

ZORB_IMPLEMENT_EXCEPTION(zorbRuntimeException, zorbException, "zorbRuntimeException")
