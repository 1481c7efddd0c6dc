/*
 * Answers questions about a service from the entry it shares with the registry: state and number
 * are read directly, while properties are copied out under the registry's lock at each call. An
 * unset reference gives false, an invalid variant, no keys or 0.
 */
#include "nubServiceReference.h"

#include "nubServiceEntry.h"
#include "nubServiceRegistry.h"

namespace nub
{

ServiceReferenceBase::ServiceReferenceBase(std::shared_ptr<ServiceEntry> entry, const QString & interfaceId)
  : m_Entry(std::move(entry))
  , m_InterfaceId(interfaceId)
{
}

ServiceReferenceBase::operator bool() const
{
  // A service whose removal is being announced still tests true here, so listeners hearing
  // UNREGISTERING can work with the reference.
  return m_Entry && m_Entry->state.load() != ServiceEntry::Unregistered;
}

QVariant ServiceReferenceBase::GetProperty(const QString & key) const
{
  return m_Entry ? ServiceRegistry::Instance().Properties(*m_Entry).value(key) : QVariant();
}

QStringList ServiceReferenceBase::GetPropertyKeys() const
{
  return m_Entry ? ServiceRegistry::Instance().Properties(*m_Entry).keys() : QStringList();
}

long ServiceReferenceBase::GetServiceId() const
{
  return m_Entry ? m_Entry->id : 0;
}

bool ServiceReferenceBase::operator<(const ServiceReferenceBase & other) const
{
  const int rank = GetProperty(ServiceConstants::SERVICE_RANKING).toInt();
  const int otherRank = other.GetProperty(ServiceConstants::SERVICE_RANKING).toInt();
  if (rank != otherRank)
  {
    return rank < otherRank;
  }
  // The numbers are compared the other way round: at equal ranking, service 3 < service 1 holds,
  // because the older one is preferred.
  return GetServiceId() > other.GetServiceId();
}

} // namespace nub
