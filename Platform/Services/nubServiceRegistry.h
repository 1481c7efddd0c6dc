#ifndef nubServiceRegistry_h
#define nubServiceRegistry_h

#include "nubServiceEvent.h"
#include "nubServiceInterface.h"
#include "nubServiceRegistration.h"

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace nub
{

/** The one service registry of the process. Module contexts (namespace nub) and plug-in contexts
 *  (zorbPluginContext) are two faces on it: a service registered through either is found through
 *  both. Code uses the faces; the registry itself is for them and for the frameworks.
 *
 *  Every service is registered by an owner (the context that registered it) and counts, per user
 *  (a context), how often it was got; the frameworks unregister an owner's services and release a
 *  user's services when a module or plug-in goes away. A QObject service that is destroyed while
 *  registered is unregistered then (with a warning in the log).
 *
 *  Thread-safe. Listeners are called on the thread that made the change, one event at a time
 *  across the process (a listener may itself register or unregister services). */
class ServiceRegistry
{
public:
  using Listener = std::function<void(const ServiceEvent &)>;

  static ServiceRegistry & Instance();

  /** Registers a service for the interface ids of `interfaces`; `object` is its QObject or null.
   *  Throws std::invalid_argument when no interface id is given or an id is empty. */
  ServiceRegistrationBase Register(const InterfaceMap & interfaces, QObject * object, const ServiceProperties & properties,
                                   const void * owner);

  /** The registered services for an interface id, preferred first (ranking, then age). */
  std::vector<ServiceReferenceBase> GetReferences(const QString & interfaceId) const;

  /** The preferred service for an interface id; an unset reference when there is none. */
  ServiceReferenceBase GetReference(const QString & interfaceId) const;

  /** The service of a reference, counted as one use by `user`; nothing (and no count) when the
   *  service has gone. The reference must be set. */
  ServicePointers GetService(const ServiceReferenceBase & reference, const void * user);

  /** Gives back one use; false when `user` holds none. */
  bool UngetService(const ServiceReferenceBase & reference, const void * user);

  /** How often `user` holds the service. */
  int UseCount(const ServiceReferenceBase & reference, const void * user) const;

  /** Listens to the services of one interface id (all services for an empty id). */
  long AddListener(const QString & interfaceId, Listener listener);
  /** After this returns, the listener is not called any more. */
  void RemoveListener(long id);

  void UnregisterAll(const void * owner);
  void ReleaseAll(const void * user);

  // For references and registrations.
  ServiceProperties Properties(const ServiceEntry & entry) const;
  void SetProperties(const std::shared_ptr<ServiceEntry> & entry, const ServiceProperties & properties);
  void Unregister(const std::shared_ptr<ServiceEntry> & entry);

private:
  ServiceRegistry() = default;
  void Notify(ServiceEvent::Type type, const std::shared_ptr<ServiceEntry> & entry);

  struct ListenerEntry
  {
    QString interfaceId;
    Listener listener;
  };

  mutable std::mutex m_Mutex;           // the services and their counts
  std::recursive_mutex m_DispatchMutex; // one event at a time; held while listeners run
  std::vector<std::shared_ptr<ServiceEntry>> m_Services;
  std::map<long, ListenerEntry> m_Listeners;
  long m_NextServiceId = 1;
  long m_NextListenerId = 1;
};

} // namespace nub

#endif
