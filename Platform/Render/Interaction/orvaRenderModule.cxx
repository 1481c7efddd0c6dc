// The library is the module "OrvaRender": its resources (the point-set interaction files) live
// under ":/OrvaRender/", and its dispatchers follow the interaction-event observers through its
// module context.
#include "nubGetModuleContext.h"

NUB_INITIALIZE_MODULE(OrvaRender)
