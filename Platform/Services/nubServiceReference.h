#ifndef nubServiceReference_h
#define nubServiceReference_h

#include "nubServiceProperties.h"

#include <QStringList>

#include <memory>

namespace nub
{

struct ServiceEntry;

/** A handle on one registered service, as found by a lookup for one interface id. A default
 *  reference, a failed lookup and a reference whose service has gone test false. Cheap to copy. */
class ServiceReferenceBase
{
public:
  ServiceReferenceBase() = default;
  ServiceReferenceBase(std::shared_ptr<ServiceEntry> entry, const QString & interfaceId);

  /** True while the service is registered. */
  explicit operator bool() const;

  /** False for a default reference and a failed lookup, true once it named a service. */
  bool IsSet() const { return m_Entry != nullptr; }

  QVariant GetProperty(const QString & key) const;
  QStringList GetPropertyKeys() const;

  /** The interface id the reference was looked up (or registered) for. */
  QString GetInterfaceId() const { return m_InterfaceId; }

  /** The registry's number for the service; 0 for an unset reference. */
  long GetServiceId() const;

  bool operator==(const ServiceReferenceBase & other) const { return m_Entry == other.m_Entry; }
  bool operator!=(const ServiceReferenceBase & other) const { return m_Entry != other.m_Entry; }

  /** Ranking order: `a < b` when b is preferred (higher ranking, or equal ranking and registered
   *  earlier). */
  bool operator<(const ServiceReferenceBase & other) const;

  const std::shared_ptr<ServiceEntry> & Entry() const { return m_Entry; }

private:
  std::shared_ptr<ServiceEntry> m_Entry;
  QString m_InterfaceId;
};

/** A reference looked up for the interface `I`. */
template <class I>
class ServiceReference : public ServiceReferenceBase
{
public:
  ServiceReference() = default;
  explicit ServiceReference(const ServiceReferenceBase & reference)
    : ServiceReferenceBase(reference)
  {
  }
};

} // namespace nub

#endif
