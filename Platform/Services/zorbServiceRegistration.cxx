/*
 * Forwards each operation of the handle to the wrapped nub registration through AsZorb, so callers
 * meet zorbRuntimeException instead of std::logic_error.
 */
#include "zorbServiceRegistration.h"

#include "zorbRuntimeException.h"

#include <stdexcept>

namespace
{

// The deduced return type serves operations with and without a result. Exceptions not derived from
// std::logic_error pass through unchanged.
template <typename Operation>
auto AsZorb(Operation operation)
{
  try
  {
    return operation();
  }
  catch (const std::logic_error & error)
  {
    throw zorbRuntimeException(QString::fromUtf8(error.what()));
  }
}

} // namespace

zorbServiceReference zorbServiceRegistration::getReference() const
{
  return AsZorb([this] { return zorbServiceReference(m_Registration.GetReference()); });
}

void zorbServiceRegistration::setProperties(const nub::ServiceProperties & properties)
{
  AsZorb([this, &properties] { m_Registration.SetProperties(properties); });
}

void zorbServiceRegistration::unregister()
{
  AsZorb([this] { m_Registration.Unregister(); });
}
