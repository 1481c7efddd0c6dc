#ifndef nubServiceTrackerCustomizer_h
#define nubServiceTrackerCustomizer_h

#include "nubServiceReference.h"

namespace nub
{

/** What a ServiceTracker does when services come, change and go, when given as an object rather
 *  than by overriding the tracker's own operations. */
template <class S, class T = S *>
class ServiceTrackerCustomizer
{
public:
  virtual ~ServiceTrackerCustomizer() = default;
  /** The object to track for the service, or a false T to leave it untracked. */
  virtual T AddingService(const ServiceReference<S> & reference) = 0;
  virtual void ModifiedService(const ServiceReference<S> & reference, T service) = 0;
  virtual void RemovedService(const ServiceReference<S> & reference, T service) = 0;
};

} // namespace nub

#endif
