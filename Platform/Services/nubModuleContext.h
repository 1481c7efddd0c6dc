#ifndef nubModuleContext_h
#define nubModuleContext_h

#include "nubServiceEvent.h"
#include "nubServiceInterface.h"
#include "nubServiceRegistration.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace nub
{

class Module;

/** A module's face on the service registry (ServiceRegistry): what the module registers is its
 *  own and is unregistered when the module goes away; what it gets is counted for it. Code reaches
 *  the context of its own module with nub::GetModuleContext() (nubGetModuleContext.h). */
class ModuleContext
{
public:
  explicit ModuleContext(Module * module);
  ~ModuleContext();
  ModuleContext(const ModuleContext &) = delete;
  ModuleContext & operator=(const ModuleContext &) = delete;

  Module * GetModule() const { return m_Module; }

  /** Registers `service` for the interface id of `I` (ServiceInterfaceId). Throws
   *  std::invalid_argument when `I` has no interface id or the service is null. */
  template <class I>
  ServiceRegistration<I> RegisterService(I * service, const ServiceProperties & properties = ServiceProperties())
  {
    if (!service)
    {
      throw std::invalid_argument("Cannot register a null service.");
    }
    InterfaceMap interfaces;
    interfaces.insert(ServiceInterfaceId<I>(), static_cast<void *>(service));
    return ServiceRegistration<I>(RegisterService(interfaces, ServiceObject(service), properties));
  }

  /** Registers a service for several interface ids at once (pointer per id); `object` is its
   *  QObject or null. */
  ServiceRegistrationBase RegisterService(const InterfaceMap & interfaces, QObject * object,
                                          const ServiceProperties & properties = ServiceProperties());

  std::vector<ServiceReferenceBase> GetServiceReferences(const QString & interfaceId) const;
  template <class I>
  std::vector<ServiceReference<I>> GetServiceReferences() const
  {
    std::vector<ServiceReference<I>> typed;
    for (const ServiceReferenceBase & reference : GetServiceReferences(ServiceInterfaceId<I>()))
    {
      typed.emplace_back(reference);
    }
    return typed;
  }

  /** The preferred service for the interface id; a reference that tests false when none. */
  ServiceReferenceBase GetServiceReference(const QString & interfaceId) const;
  template <class I>
  ServiceReference<I> GetServiceReference() const
  {
    return ServiceReference<I>(GetServiceReference(ServiceInterfaceId<I>()));
  }

  /** The service for the reference's interface id, counted as one use of this module; null when
   *  the service has gone. Throws std::invalid_argument for a reference that never named a
   *  service (such as the result of a lookup that found none). */
  void * GetService(const ServiceReferenceBase & reference);
  template <class I>
  I * GetService(const ServiceReference<I> & reference)
  {
    return ServiceCast<I>(GetServicePointers(reference));
  }
  ServicePointers GetServicePointers(const ServiceReferenceBase & reference);

  /** Gives back one use; false when this module holds none. */
  bool UngetService(const ServiceReferenceBase & reference);

  /** Listens to the services of one interface id (all for an empty id); returns an id for
   *  RemoveServiceListener. Listeners still present are removed with the context. */
  long AddServiceListener(std::function<void(const ServiceEvent &)> listener, const QString & interfaceId = QString());
  void RemoveServiceListener(long id);

private:
  Module * m_Module;
  std::vector<long> m_Listeners;
};

} // namespace nub

#endif
