#ifndef orvaXnatSessionService_h
#define orvaXnatSessionService_h

#include "zorbXnatSession.h"

#include "nubServiceInterface.h"

/** The one XNAT session of the workbench is published in the service registry under this name;
 *  include this header wherever the session is registered, looked up or tracked. */
NUB_DECLARE_SERVICE_INTERFACE(zorbXnatSession, "org.orva.services.XnatSession")

#endif
