/*
 * Keeps a map from service id to tracked object in step with the registry. Opening adds a listener
 * and then scans the services already there; both paths meet in Add, which runs the adding hook
 * and stores a result that tests true. Removal events, explicit removal and closing take an object
 * out of the map before running the removed hook. m_Mutex guards the map and the open flag but is
 * released around hooks and registry calls, since an event thread already holds the registry's
 * dispatch lock when it asks for m_Mutex.
 */
#ifndef nubServiceTrackerCore_h
#define nubServiceTrackerCore_h

#include "nubServiceRegistry.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace nub
{

/** The tracking shared by the two faces' trackers (nub::ServiceTracker, zorbServiceTracker): it
 *  follows the services of one interface id in the registry and keeps, per service, the object
 *  that the face's adding hook returned (`T` must test false for "do not track"). The hooks run
 *  without the tracker's lock, on the thread of the registry event. */
template <class T>
class ServiceTrackerCore
{
public:
  // Only listening ends here: the derived part is gone, so the removed hooks can no longer be
  // called. Closing has to happen in a derived destructor.
  virtual ~ServiceTrackerCore() { CoreStopListening(); }
  ServiceTrackerCore(const ServiceTrackerCore &) = delete;
  ServiceTrackerCore & operator=(const ServiceTrackerCore &) = delete;

protected:
  explicit ServiceTrackerCore(const QString & interfaceId)
    : m_InterfaceId(interfaceId)
  {
  }

  virtual T CoreAdding(const ServiceReferenceBase & reference) = 0;
  virtual void CoreModified(const ServiceReferenceBase & reference, T service) = 0;
  virtual void CoreRemoved(const ServiceReferenceBase & reference, T service) = 0;

  QString CoreInterfaceId() const { return m_InterfaceId; }

  void CoreOpen()
  {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      if (m_Open)
      {
        return;
      }
      m_Open = true;
      m_TrackingCount = 0;
    }
    // Listening starts before the scan, so a service registered in between is not missed; one seen
    // by both is filtered out by its id in Add.
    m_ListenerId = ServiceRegistry::Instance().AddListener(m_InterfaceId,
                                                           [this](const ServiceEvent & event) { Handle(event); });
    for (const ServiceReferenceBase & reference : ServiceRegistry::Instance().GetReferences(m_InterfaceId))
    {
      Add(reference);
    }
  }

  void CoreClose()
  {
    CoreStopListening();
    std::map<long, std::pair<ServiceReferenceBase, T>> tracked;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      if (!m_Open)
      {
        return;
      }
      m_Open = false;
      // Swapping the map out lets the hooks run without the lock, and a query made from a hook
      // already finds nothing tracked.
      tracked.swap(m_Tracked);
    }
    for (auto & entry : tracked)
    {
      CoreRemoved(entry.second.first, entry.second.second);
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_TrackingCount = -1;
  }

  /** Waits until a service is tracked (at most `timeoutMillis`, 0 for no limit); the preferred
   *  tracked service, or a false T. */
  T CoreWaitFor(unsigned long timeoutMillis)
  {
    std::unique_lock<std::mutex> lock(m_Mutex);
    // On a tracker that is not open this holds at once, so the caller gets a false T without
    // waiting.
    auto tracking = [this] { return !m_Tracked.empty() || !m_Open; };
    if (timeoutMillis == 0)
    {
      m_Changed.wait(lock, tracking);
    }
    else
    {
      m_Changed.wait_for(lock, std::chrono::milliseconds(timeoutMillis), tracking);
    }
    // CoreService locks the same non-recursive mutex. If the service goes in this gap, the result
    // is a false T even though the wait succeeded.
    lock.unlock();
    return CoreService();
  }

  /** The tracked references, preferred first. */
  std::vector<ServiceReferenceBase> CoreReferences() const
  {
    std::vector<ServiceReferenceBase> references;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      for (const auto & entry : m_Tracked)
      {
        references.push_back(entry.second.first);
      }
    }
    // Comparing asks the registry for the current rankings, so it is done on a copy, outside the
    // tracker's lock.
    std::stable_sort(references.begin(), references.end(),
                     [](const ServiceReferenceBase & a, const ServiceReferenceBase & b) { return b < a; });
    return references;
  }

  ServiceReferenceBase CoreReference() const
  {
    const std::vector<ServiceReferenceBase> references = CoreReferences();
    return references.empty() ? ServiceReferenceBase() : references.front();
  }

  T CoreTracked(const ServiceReferenceBase & reference) const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Tracked.find(reference.GetServiceId());
    return found == m_Tracked.end() ? T() : found->second.second;
  }

  // With nothing tracked the reference is unset and has id 0, which matches no entry because
  // services are numbered from 1.
  T CoreService() const { return CoreTracked(CoreReference()); }

  std::vector<T> CoreServices() const
  {
    std::vector<T> services;
    for (const ServiceReferenceBase & reference : CoreReferences())
    {
      services.push_back(CoreTracked(reference));
    }
    return services;
  }

  std::vector<std::pair<ServiceReferenceBase, T>> CoreTrackedPairs() const
  {
    std::vector<std::pair<ServiceReferenceBase, T>> pairs;
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto & entry : m_Tracked)
    {
      pairs.push_back(entry.second);
    }
    return pairs;
  }

  /** Stops tracking one service (the removed hook runs). */
  void CoreRemove(const ServiceReferenceBase & reference)
  {
    std::pair<ServiceReferenceBase, T> removed;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      auto found = m_Tracked.find(reference.GetServiceId());
      if (found == m_Tracked.end())
      {
        return;
      }
      // Taken out under the lock, so of two simultaneous removals one finds the entry and runs the
      // hook, and the other returns.
      removed = found->second;
      m_Tracked.erase(found);
      ++m_TrackingCount;
    }
    m_Changed.notify_all();
    CoreRemoved(removed.first, removed.second);
  }

  int CoreSize() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return static_cast<int>(m_Tracked.size());
  }

  /** -1 while closed; counts every add, change and removal while open. */
  int CoreTrackingCount() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_TrackingCount;
  }

  /** Subclasses that override the hooks call this (or close) in their destructors, so that no
   *  event reaches a half-destroyed tracker. */
  void CoreStopListening()
  {
    long id = 0;
    // The swap leaves 0 behind, so a second call, such as the destructor's after CoreClose, does
    // nothing.
    std::swap(id, m_ListenerId);
    if (id)
    {
      ServiceRegistry::Instance().RemoveListener(id);
    }
  }

private:
  void Handle(const ServiceEvent & event)
  {
    switch (event.type)
    {
      case ServiceEvent::REGISTERED:
        Add(event.reference);
        break;
      case ServiceEvent::MODIFIED:
        if (CoreTracked(event.reference))
        {
          {
            std::lock_guard<std::mutex> lock(m_Mutex);
            ++m_TrackingCount;
          }
          CoreModified(event.reference, CoreTracked(event.reference));
        }
        else
        {
          // A service the adding hook declined earlier is offered again, since its changed
          // properties may now suit.
          Add(event.reference);
        }
        break;
      case ServiceEvent::UNREGISTERING:
        CoreRemove(event.reference);
        break;
    }
  }

  void Add(const ServiceReferenceBase & reference)
  {
    const long id = reference.GetServiceId();
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      // The hook runs without the lock, so the scan and an event can bring the same service at
      // once; m_Adding turns the second away while the first is still in its hook.
      if (!m_Open || m_Tracked.count(id) || m_Adding.count(id))
      {
        return;
      }
      m_Adding.insert(id);
    }
    T service = CoreAdding(reference);
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Adding.erase(id);
      // A false result leaves the map and the count untouched.
      if (service && m_Open)
      {
        m_Tracked[id] = std::make_pair(reference, service);
        ++m_TrackingCount;
      }
    }
    // Waiters are woken even when nothing was stored; they check their condition again and go on
    // waiting.
    m_Changed.notify_all();
  }

  QString m_InterfaceId;
  // 0 means not listening; the registry numbers listeners from 1.
  long m_ListenerId = 0;
  mutable std::mutex m_Mutex;
  std::condition_variable m_Changed;
  bool m_Open = false;
  int m_TrackingCount = -1;
  std::map<long, std::pair<ServiceReferenceBase, T>> m_Tracked; // by service id
  // Ids of services whose adding hook is running now.
  std::set<long> m_Adding;
};

} // namespace nub

#endif
