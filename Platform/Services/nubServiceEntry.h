#ifndef nubServiceEntry_h
#define nubServiceEntry_h

#include "nubServiceInterface.h"
#include "nubServiceProperties.h"

#include <QMetaObject>

#include <atomic>
#include <map>

namespace nub
{

/** One registered service as the registry keeps it. Internal: references and registrations hold
 *  it, and only the registry reads or changes it (under its lock). */
struct ServiceEntry
{
  enum State
  {
    Registered,
    Unregistering,
    Unregistered
  };

  long id = 0;
  InterfaceMap interfaces;
  QObject * object = nullptr;
  ServiceProperties properties;
  const void * owner = nullptr;
  std::atomic<State> state{ Registered };
  std::map<const void *, int> uses; // per user (a context), how often it got the service
  QMetaObject::Connection destroyedConnection;
};

} // namespace nub

#endif
