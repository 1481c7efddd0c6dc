#ifndef zorbServiceRegistration_h
#define zorbServiceRegistration_h

#include "zorbServiceReference.h"

#include "nubServiceRegistration.h"

/** What registering a service through a plug-in context returns (see nub::ServiceRegistrationBase,
 *  which it wraps). Its operations throw zorbRuntimeException where the nub face throws
 *  std::logic_error: on an empty handle and on a service already unregistered. */
class zorbServiceRegistration
{
public:
  zorbServiceRegistration() = default;
  explicit zorbServiceRegistration(const nub::ServiceRegistrationBase & registration)
    : m_Registration(registration)
  {
  }

  /** True while the service is registered. */
  explicit operator bool() const { return static_cast<bool>(m_Registration); }

  zorbServiceReference getReference() const;
  void setProperties(const nub::ServiceProperties & properties);
  void unregister();

  const nub::ServiceRegistrationBase & base() const { return m_Registration; }

private:
  nub::ServiceRegistrationBase m_Registration;
};

#endif
