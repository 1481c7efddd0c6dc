#ifndef nubGetModuleContext_h
#define nubGetModuleContext_h

#include "nubModule.h"
#include "nubModuleRegistry.h"

#if defined(__GNUC__) || defined(__clang__)
#define NUB_MODULE_LOCAL __attribute__((visibility("hidden")))
#else
#define NUB_MODULE_LOCAL
#endif

namespace nub
{

class ModuleContext;

/** The context of the module this code is linked into. Each module library defines its own (with
 *  NUB_INITIALIZE_MODULE); the definition is local to the library. Null after the module unloaded. */
NUB_MODULE_LOCAL ModuleContext * GetModuleContext();

} // namespace nub

/** Makes the library a module named `Name` (an identifier such as org_orva_gui_qt_xnat): the module
 *  is registered when the library loads and unregistered when it unloads, and nub::GetModuleContext
 *  returns its context. Use it once per library, in one source file, at global scope. Plug-ins
 *  built with tarvic_add_plugin get it from the build. */
#define NUB_INITIALIZE_MODULE(Name)                                                                                         \
  namespace                                                                                                                 \
  {                                                                                                                         \
  struct nubModuleInitializer_##Name                                                                                        \
  {                                                                                                                         \
    nubModuleInitializer_##Name() { ::nub::ModuleRegistry::Register(QStringLiteral(#Name)); }                               \
    ~nubModuleInitializer_##Name() { ::nub::ModuleRegistry::Unregister(QStringLiteral(#Name)); }                            \
  } nubModuleInitializerInstance_##Name;                                                                                    \
  }                                                                                                                         \
  namespace nub                                                                                                             \
  {                                                                                                                         \
  NUB_MODULE_LOCAL ModuleContext * GetModuleContext()                                                                       \
  {                                                                                                                         \
    Module * module = ModuleRegistry::GetModule(QStringLiteral(#Name));                                                     \
    return module ? module->GetModuleContext() : nullptr;                                                                   \
  }                                                                                                                         \
  }

#endif
