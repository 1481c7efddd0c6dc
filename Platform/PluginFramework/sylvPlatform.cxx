/*
 * Holds one process-wide atomic pointer to the current framework and forwards each service request
 * to it, or answers null while none is set. The framework is not owned here.
 */
#include "sylvPlatform.h"

#include "zorbPluginFramework.h"

#include <atomic>

namespace sylv
{

namespace
{
std::atomic<zorbPluginFramework *> s_Framework{ nullptr };
}

IPreferencesService * Platform::GetPreferencesService()
{
  // Loaded once into a local, so that the null test and the call use the same pointer even if
  // another thread changes it in between.
  zorbPluginFramework * framework = s_Framework.load();
  return framework ? framework->getPreferencesService() : nullptr;
}

ICredentialStore * Platform::GetCredentialStore()
{
  zorbPluginFramework * framework = s_Framework.load();
  return framework ? framework->getCredentialStore() : nullptr;
}

ExtensionRegistry * Platform::GetExtensionRegistry()
{
  zorbPluginFramework * framework = s_Framework.load();
  return framework ? framework->getExtensionRegistry() : nullptr;
}

zorbPluginFramework * Platform::GetPluginFramework()
{
  return s_Framework.load();
}

zorbPluginContext * Platform::GetPluginContext()
{
  zorbPluginFramework * framework = s_Framework.load();
  return framework ? framework->getPluginContext() : nullptr;
}

bool Platform::IsRunning()
{
  return s_Framework.load() != nullptr;
}

void Platform::SetFramework(zorbPluginFramework * framework)
{
  s_Framework = framework;
}

void Platform::ClearFramework(zorbPluginFramework * framework)
{
  zorbPluginFramework * expected = framework;
  // Clears only if this framework is still the current one: after SetFramework(A) and
  // SetFramework(B), ClearFramework(A) leaves B in place.
  s_Framework.compare_exchange_strong(expected, nullptr);
}

} // namespace sylv
