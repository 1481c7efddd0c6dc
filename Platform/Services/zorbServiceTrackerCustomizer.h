#ifndef zorbServiceTrackerCustomizer_h
#define zorbServiceTrackerCustomizer_h

#include "zorbServiceReference.h"

/** What a zorbServiceTracker does when services come, change and go, when given as an object
 *  rather than by overriding the tracker's own operations. */
template <class T>
class zorbServiceTrackerCustomizer
{
public:
  virtual ~zorbServiceTrackerCustomizer() = default;
  /** The object to track for the service, or a false T to leave it untracked. */
  virtual T addingService(const zorbServiceReference & reference) = 0;
  virtual void modifiedService(const zorbServiceReference & reference, T service) = 0;
  virtual void removedService(const zorbServiceReference & reference, T service) = 0;
};

#endif
