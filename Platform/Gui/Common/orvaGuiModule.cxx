// The library is a service module of its own, so that the workbench code in it reaches the
// registry's services (the data-storage service) through nub::GetModuleContext().
#include "nubGetModuleContext.h"

NUB_INITIALIZE_MODULE(OrvaGui)
