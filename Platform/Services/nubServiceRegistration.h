#ifndef nubServiceRegistration_h
#define nubServiceRegistration_h

#include "nubServiceReference.h"

namespace nub
{

/** What registering a service returns: the handle through which the registering code changes the
 *  service's properties or takes it out of the registry. An empty handle (default-constructed)
 *  and one whose service was unregistered test false. */
class ServiceRegistrationBase
{
public:
  ServiceRegistrationBase() = default;
  explicit ServiceRegistrationBase(std::shared_ptr<ServiceEntry> entry);

  /** True while the service is registered. */
  explicit operator bool() const;

  /** A reference to the service (for its first interface id). Throws std::logic_error when the
   *  handle is empty or the service has been unregistered. */
  ServiceReferenceBase GetReference() const;

  /** Replaces the service's own properties (the registry keeps its keys "objectclass" and
   *  "service.id") and tells listeners. Throws std::logic_error as GetReference does. */
  void SetProperties(const ServiceProperties & properties);

  /** Takes the service out of the registry; listeners hear UNREGISTERING first. Throws
   *  std::logic_error when the handle is empty or the service is already unregistered. */
  void Unregister();

  bool operator==(const ServiceRegistrationBase & other) const { return m_Entry == other.m_Entry; }

  const std::shared_ptr<ServiceEntry> & Entry() const { return m_Entry; }

private:
  std::shared_ptr<ServiceEntry> m_Entry;
};

/** The registration of a service registered for the interface `I`. */
template <class I>
class ServiceRegistration : public ServiceRegistrationBase
{
public:
  ServiceRegistration() = default;
  explicit ServiceRegistration(const ServiceRegistrationBase & registration)
    : ServiceRegistrationBase(registration)
  {
  }

  ServiceReference<I> GetReference() const { return ServiceReference<I>(ServiceRegistrationBase::GetReference()); }
};

} // namespace nub

#endif
