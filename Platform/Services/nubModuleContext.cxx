/*
 * Forwards a module's service calls to the single ServiceRegistry, passing `this` as the identity
 * under which registrations and uses are recorded. The context itself stores just its listener
 * ids, so that its destructor can withdraw everything done through it.
 */
#include "nubModuleContext.h"

#include "nubServiceRegistry.h"

#include <algorithm>

namespace nub
{

ModuleContext::ModuleContext(Module * module)
  : m_Module(module)
{
}

ModuleContext::~ModuleContext()
{
  // Listeners go first, so this module's own callbacks are not told of the unregistering that
  // follows. The ids are removed at the registry directly, since RemoveServiceListener would
  // change m_Listeners during the loop.
  ServiceRegistry & registry = ServiceRegistry::Instance();
  for (const long id : m_Listeners)
  {
    registry.RemoveListener(id);
  }
  registry.UnregisterAll(this);
  registry.ReleaseAll(this);
}

ServiceRegistrationBase ModuleContext::RegisterService(const InterfaceMap & interfaces, QObject * object,
                                                       const ServiceProperties & properties)
{
  return ServiceRegistry::Instance().Register(interfaces, object, properties, this);
}

std::vector<ServiceReferenceBase> ModuleContext::GetServiceReferences(const QString & interfaceId) const
{
  return ServiceRegistry::Instance().GetReferences(interfaceId);
}

ServiceReferenceBase ModuleContext::GetServiceReference(const QString & interfaceId) const
{
  return ServiceRegistry::Instance().GetReference(interfaceId);
}

void * ModuleContext::GetService(const ServiceReferenceBase & reference)
{
  // Drops the QObject half of the result, which the typed GetService needs for its cast.
  return GetServicePointers(reference).pointer;
}

ServicePointers ModuleContext::GetServicePointers(const ServiceReferenceBase & reference)
{
  return ServiceRegistry::Instance().GetService(reference, this);
}

bool ModuleContext::UngetService(const ServiceReferenceBase & reference)
{
  return ServiceRegistry::Instance().UngetService(reference, this);
}

long ModuleContext::AddServiceListener(std::function<void(const ServiceEvent &)> listener, const QString & interfaceId)
{
  const long id = ServiceRegistry::Instance().AddListener(interfaceId, std::move(listener));
  m_Listeners.push_back(id);
  return id;
}

void ModuleContext::RemoveServiceListener(long id)
{
  ServiceRegistry::Instance().RemoveListener(id);
  // An id that is not in the list leaves it unchanged.
  m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), id), m_Listeners.end());
}

} // namespace nub
