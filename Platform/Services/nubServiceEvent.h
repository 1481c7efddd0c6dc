#ifndef nubServiceEvent_h
#define nubServiceEvent_h

#include "nubServiceReference.h"

namespace nub
{

/** A change of one service, sent to the registry's listeners on the thread that made it. */
struct ServiceEvent
{
  enum Type
  {
    REGISTERED = 1,
    MODIFIED = 2,     // its properties were replaced
    UNREGISTERING = 4 // sent before it goes; the service can still be got while listeners run
  };

  Type type;
  ServiceReferenceBase reference;
};

} // namespace nub

#endif
