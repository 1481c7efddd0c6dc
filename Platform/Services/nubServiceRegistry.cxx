/*
 * Keeps the process-wide list of services, the use counts per user and the listeners, and
 * announces each change. A service moves from Registered through Unregistering to Unregistered,
 * and its listeners run in the middle state, before it leaves the list. Two locks share the work:
 * m_Mutex guards the data for short steps, and the recursive m_DispatchMutex is held while
 * listeners run. Where both are needed the dispatch lock is taken first, and listeners are called
 * without m_Mutex, so they can call back into the registry.
 */
#include "nubServiceRegistry.h"

#include "nubServiceEntry.h"

#include "lumlog.h"

#include <algorithm>
#include <stdexcept>

namespace nub
{

ServiceRegistry & ServiceRegistry::Instance()
{
  // Never destroyed: modules unregister their services from static destructors at exit.
  static auto * registry = new ServiceRegistry;
  return *registry;
}

ServiceRegistrationBase ServiceRegistry::Register(const InterfaceMap & interfaces, QObject * object,
                                                  const ServiceProperties & properties, const void * owner)
{
  // An empty id has to stay out because AddListener takes it to mean all services.
  if (interfaces.isEmpty() || interfaces.contains(QString()))
  {
    throw std::invalid_argument("A service needs at least one non-empty interface id.");
  }
  auto entry = std::make_shared<ServiceEntry>();
  entry->interfaces = interfaces;
  entry->object = object;
  entry->owner = owner;
  entry->properties = properties;
  QStringList ids = interfaces.keys();
  ids.sort();
  // Inserted after the caller's properties were copied, so a caller's own "objectclass" is
  // overwritten. Ids "b" and "a" are stored as "a", "b".
  entry->properties.insert(ServiceConstants::OBJECTCLASS, ids);
  {
    // Number and list position are taken under one lock, which keeps m_Services in ascending id
    // order; UnregisterAll relies on that when it walks backwards.
    std::lock_guard<std::mutex> lock(m_Mutex);
    entry->id = m_NextServiceId++;
    entry->properties.insert(ServiceConstants::SERVICE_ID, static_cast<qlonglong>(entry->id));
    m_Services.push_back(entry);
  }
  if (object)
  {
    // The connection holds the entry weakly, so the object's signal does not keep the entry alive.
    std::weak_ptr<ServiceEntry> weakEntry = entry;
    entry->destroyedConnection = QObject::connect(object, &QObject::destroyed, [this, weakEntry, ids]() {
      std::shared_ptr<ServiceEntry> destroyed = weakEntry.lock();
      // Unregister throws in any other state, and here the exception would come out of the
      // object's destructor.
      if (destroyed && destroyed->state.load() == ServiceEntry::Registered)
      {
        LUM_WARN << "A service for " << ids << " was destroyed while registered; it is unregistered now.";
        Unregister(destroyed);
      }
    });
  }
  // The service is already in the list, so a lookup can find it before its REGISTERED event is
  // sent.
  std::lock_guard<std::recursive_mutex> dispatch(m_DispatchMutex);
  Notify(ServiceEvent::REGISTERED, entry);
  return ServiceRegistrationBase(entry);
}

std::vector<ServiceReferenceBase> ServiceRegistry::GetReferences(const QString & interfaceId) const
{
  std::vector<ServiceReferenceBase> references;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto & entry : m_Services)
    {
      // A service being unregistered stays in the list until its listeners have run, but lookups
      // no longer offer it.
      if (entry->state.load() == ServiceEntry::Registered && entry->interfaces.contains(interfaceId))
      {
        references.emplace_back(entry, interfaceId);
      }
    }
  }
  // Sorting waits until m_Mutex is released, because comparing references reads their rankings
  // through Properties, which locks the same non-recursive mutex. The swapped arguments put the
  // preferred first: rankings 0, 10, 5 come out as 10, 5, 0.
  std::stable_sort(references.begin(), references.end(),
                   [](const ServiceReferenceBase & a, const ServiceReferenceBase & b) { return b < a; });
  return references;
}

ServiceReferenceBase ServiceRegistry::GetReference(const QString & interfaceId) const
{
  const std::vector<ServiceReferenceBase> references = GetReferences(interfaceId);
  return references.empty() ? ServiceReferenceBase() : references.front();
}

ServicePointers ServiceRegistry::GetService(const ServiceReferenceBase & reference, const void * user)
{
  const std::shared_ptr<ServiceEntry> & entry = reference.Entry();
  if (!entry)
  {
    throw std::invalid_argument("The service reference is invalid.");
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  // A service in the state Unregistering can still be got, for example by a listener; Unregister
  // clears that use with the others afterwards.
  if (entry->state.load() == ServiceEntry::Unregistered)
  {
    return ServicePointers();
  }
  ++entry->uses[user];
  ServicePointers pointers;
  pointers.pointer = entry->interfaces.value(reference.GetInterfaceId());
  pointers.object = entry->object;
  return pointers;
}

bool ServiceRegistry::UngetService(const ServiceReferenceBase & reference, const void * user)
{
  const std::shared_ptr<ServiceEntry> & entry = reference.Entry();
  if (!entry)
  {
    return false;
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  auto use = entry->uses.find(user);
  if (use == entry->uses.end())
  {
    return false;
  }
  // The user's record goes with the last use, so a stored count is at least 1. After two gets, two
  // calls return true and a third returns false.
  if (--use->second == 0)
  {
    entry->uses.erase(use);
  }
  return true;
}

int ServiceRegistry::UseCount(const ServiceReferenceBase & reference, const void * user) const
{
  const std::shared_ptr<ServiceEntry> & entry = reference.Entry();
  if (!entry)
  {
    return 0;
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  auto use = entry->uses.find(user);
  return use == entry->uses.end() ? 0 : use->second;
}

long ServiceRegistry::AddListener(const QString & interfaceId, Listener listener)
{
  std::lock_guard<std::recursive_mutex> dispatch(m_DispatchMutex);
  std::lock_guard<std::mutex> lock(m_Mutex);
  const long id = m_NextListenerId++;
  m_Listeners.emplace(id, ListenerEntry{ interfaceId, std::move(listener) });
  return id;
}

void ServiceRegistry::RemoveListener(long id)
{
  // Waiting for the dispatch lock lets an event running on another thread finish first. A listener
  // may still remove itself, since the lock is recursive and Notify calls a copy.
  std::lock_guard<std::recursive_mutex> dispatch(m_DispatchMutex);
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Listeners.erase(id);
}

void ServiceRegistry::UnregisterAll(const void * owner)
{
  // The entries are collected first because Unregister locks m_Mutex itself and changes
  // m_Services.
  std::vector<std::shared_ptr<ServiceEntry>> owned;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto & entry : m_Services)
    {
      if (entry->owner == owner && entry->state.load() == ServiceEntry::Registered)
      {
        owned.push_back(entry);
      }
    }
  }
  // Last registered first, as the owner would take them down.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it)
  {
    // A listener that heard an earlier removal may have unregistered this one too, and Unregister
    // would then throw.
    if ((*it)->state.load() == ServiceEntry::Registered)
    {
      Unregister(*it);
    }
  }
}

void ServiceRegistry::ReleaseAll(const void * user)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (const auto & entry : m_Services)
  {
    // Drops the user's whole count at once, however high, and sends no event.
    entry->uses.erase(user);
  }
}

ServiceProperties ServiceRegistry::Properties(const ServiceEntry & entry) const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return entry.properties;
}

void ServiceRegistry::SetProperties(const std::shared_ptr<ServiceEntry> & entry, const ServiceProperties & properties)
{
  // Held over both the change and its event, so MODIFIED events follow the order of the changes.
  std::lock_guard<std::recursive_mutex> dispatch(m_DispatchMutex);
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The new set replaces the old one completely: a ranking of 10 that is not given again is lost
    // and counts as 0.
    ServiceProperties replaced = properties;
    replaced.insert(ServiceConstants::OBJECTCLASS, entry->properties.value(ServiceConstants::OBJECTCLASS));
    replaced.insert(ServiceConstants::SERVICE_ID, entry->properties.value(ServiceConstants::SERVICE_ID));
    entry->properties = replaced;
  }
  Notify(ServiceEvent::MODIFIED, entry);
}

void ServiceRegistry::Unregister(const std::shared_ptr<ServiceEntry> & entry)
{
  std::lock_guard<std::recursive_mutex> dispatch(m_DispatchMutex);
  ServiceEntry::State expected = ServiceEntry::Registered;
  // The atomic exchange lets one caller through; a second call, from another thread or from a
  // listener of this very event, throws.
  if (!entry->state.compare_exchange_strong(expected, ServiceEntry::Unregistering))
  {
    throw std::logic_error("The service is already being unregistered.");
  }
  // Announced before the uses are cleared, so listeners can still give the service back and have
  // it counted.
  Notify(ServiceEvent::UNREGISTERING, entry);
  QObject::disconnect(entry->destroyedConnection);
  std::lock_guard<std::mutex> lock(m_Mutex);
  entry->state = ServiceEntry::Unregistered;
  entry->uses.clear();
  m_Services.erase(std::remove(m_Services.begin(), m_Services.end(), entry), m_Services.end());
}

void ServiceRegistry::Notify(ServiceEvent::Type type, const std::shared_ptr<ServiceEntry> & entry)
{
  // Called with the dispatch lock held: listeners removed meanwhile are skipped.
  std::vector<long> ids;
  QString firstInterfaceId;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    firstInterfaceId = entry->properties.value(ServiceConstants::OBJECTCLASS).toStringList().value(0);
    // The receivers are fixed here, so a listener added while this event is being sent does not
    // hear it.
    for (const auto & listener : m_Listeners)
    {
      if (listener.second.interfaceId.isEmpty() || entry->interfaces.contains(listener.second.interfaceId))
      {
        ids.push_back(listener.first);
      }
    }
  }
  for (const long id : ids)
  {
    Listener listener;
    QString interfaceId;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      auto found = m_Listeners.find(id);
      if (found == m_Listeners.end())
      {
        continue;
      }
      // Copied so that the call needs no lock and survives the listener removing its own record.
      listener = found->second.listener;
      interfaceId = found->second.interfaceId;
    }
    listener(ServiceEvent{ type, ServiceReferenceBase(entry, interfaceId.isEmpty() ? firstInterfaceId : interfaceId) });
  }
}

} // namespace nub
