#include "tarvicImageFormats.h"

#include "tarvicImageIOModules.h"

#include <itkObjectFactoryBase.h>

#include <dlfcn.h>

#include <mutex>

namespace itk
{
// Defined by the IO modules; each registers its reader once, however often it is called.
void MetaImageIOFactoryRegister__Private();
void NiftiImageIOFactoryRegister__Private();
void NrrdImageIOFactoryRegister__Private();
} // namespace itk

namespace tarvic
{

void RegisterCommonImageFormats()
{
  itk::MetaImageIOFactoryRegister__Private();
  itk::NiftiImageIOFactoryRegister__Private();
  itk::NrrdImageIOFactoryRegister__Private();
}

bool RegisterEveryImageFormat()
{
  static std::once_flag once;
  bool added = false;
  std::call_once(once, [&added] {
    const auto before = itk::ObjectFactoryBase::GetRegisteredFactories().size();
    for (const ImageIOModule & module : ImageIOModules)
    {
      // Loaded for good: the readers registered live in the module.
      void * library = dlopen(module.library, RTLD_NOW | RTLD_GLOBAL);
      void * registration = library ? dlsym(library, module.registration) : nullptr;
      if (registration)
      {
        reinterpret_cast<void (*)()>(registration)();
      }
    }
    added = itk::ObjectFactoryBase::GetRegisteredFactories().size() > before;
  });
  return added;
}

} // namespace tarvic
