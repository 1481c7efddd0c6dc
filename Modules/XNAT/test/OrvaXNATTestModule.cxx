// The test program is a service module of its own, so that it can register sessions.
#include "nubGetModuleContext.h"

NUB_INITIALIZE_MODULE(OrvaXNATTests)
