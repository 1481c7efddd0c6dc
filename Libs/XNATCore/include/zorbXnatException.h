#ifndef zorbXnatException_h
#define zorbXnatException_h

#include "zorbRuntimeException.h"

/** The root of the XNAT library's own failures (an empty resource-folder name, a missing local
 *  file or a digest mismatch on upload, a refused connection, object-specific failures). Failures
 *  the REST client reports arrive as this family, or as zorbRuntimeException and
 *  zorbInvalidArgumentException. */
ZORB_DECLARE_EXCEPTION(zorbXnatException, zorbRuntimeException)

#endif
