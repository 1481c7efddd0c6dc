/*
 * Forwards a registration handle's calls to the registry, once the shared entry is known to exist
 * and not to be Unregistered.
 */
#include "nubServiceRegistration.h"

#include "nubServiceEntry.h"
#include "nubServiceRegistry.h"

#include <stdexcept>

namespace nub
{

namespace
{

void RequireRegistered(const std::shared_ptr<ServiceEntry> & entry)
{
  if (!entry)
  {
    throw std::logic_error("The service registration is empty.");
  }
  // A service in the state Unregistering passes, so a listener can still take a reference during
  // the announcement; Unregister in the registry does its own stricter check.
  if (entry->state.load() == ServiceEntry::Unregistered)
  {
    throw std::logic_error("The service has already been unregistered.");
  }
}

} // namespace

ServiceRegistrationBase::ServiceRegistrationBase(std::shared_ptr<ServiceEntry> entry)
  : m_Entry(std::move(entry))
{
}

ServiceRegistrationBase::operator bool() const
{
  // Stricter than the test of a reference: false as soon as unregistering begins.
  return m_Entry && m_Entry->state.load() == ServiceEntry::Registered;
}

ServiceReferenceBase ServiceRegistrationBase::GetReference() const
{
  RequireRegistered(m_Entry);
  const QStringList ids =
    ServiceRegistry::Instance().Properties(*m_Entry).value(ServiceConstants::OBJECTCLASS).toStringList();
  // The ids were sorted at registration, so this is the first in sort order, not the first one the
  // caller named.
  return ServiceReferenceBase(m_Entry, ids.value(0));
}

void ServiceRegistrationBase::SetProperties(const ServiceProperties & properties)
{
  RequireRegistered(m_Entry);
  ServiceRegistry::Instance().SetProperties(m_Entry, properties);
}

void ServiceRegistrationBase::Unregister()
{
  RequireRegistered(m_Entry);
  ServiceRegistry::Instance().Unregister(m_Entry);
}

} // namespace nub
