#include "nubGetModuleContext.h"

// The test program is a module of its own, as every library that uses nub::GetModuleContext.
NUB_INITIALIZE_MODULE(PlatformServicesTests)
