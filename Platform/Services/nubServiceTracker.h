#ifndef nubServiceTracker_h
#define nubServiceTracker_h

#include "nubModuleContext.h"
#include "nubServiceTrackerCore.h"
#include "nubServiceTrackerCustomizer.h"

namespace nub
{

/** Follows the services of the interface `S` in a module context: after Open, AddingService runs
 *  for every such service that is or becomes registered (its result, when it tests true, is the
 *  tracked object), ModifiedService when a tracked service's properties change and RemovedService
 *  when it goes or the tracker closes. By default AddingService gets the service from the context
 *  (as `T` when `T` is `S*`) and RemovedService gives it back; a customizer, or a subclass that
 *  overrides them, changes that. A subclass that overrides the hooks should call Close() in its own
 *  destructor, so that they run while it is whole; the base's destructor closes with the defaults. */
template <class S, class T = S *>
class ServiceTracker : protected ServiceTrackerCore<T>
{
public:
  using TrackedType = T;

  explicit ServiceTracker(ModuleContext * context, ServiceTrackerCustomizer<S, T> * customizer = nullptr)
    : ServiceTracker(context, ServiceInterfaceId<S>(), customizer)
  {
  }

  ServiceTracker(ModuleContext * context, const QString & interfaceId, ServiceTrackerCustomizer<S, T> * customizer = nullptr)
    : ServiceTrackerCore<T>(interfaceId)
    , m_Context(context)
    , m_Customizer(customizer)
  {
  }

  ~ServiceTracker() override { ServiceTracker::Close(); }

  virtual T AddingService(const ServiceReference<S> & reference)
  {
    if (m_Customizer)
    {
      return m_Customizer->AddingService(reference);
    }
    if constexpr (std::is_same<T, S *>::value)
    {
      return m_Context->GetService(reference);
    }
    else
    {
      return T();
    }
  }

  virtual void ModifiedService(const ServiceReference<S> & reference, T service)
  {
    if (m_Customizer)
    {
      m_Customizer->ModifiedService(reference, service);
    }
  }

  virtual void RemovedService(const ServiceReference<S> & reference, T service)
  {
    if (m_Customizer)
    {
      m_Customizer->RemovedService(reference, service);
      return;
    }
    m_Context->UngetService(reference);
  }

  virtual void Open() { this->CoreOpen(); }
  virtual void Close() { this->CoreClose(); }
  virtual T WaitForService(unsigned long timeoutMillis = 0) { return this->CoreWaitFor(timeoutMillis); }
  virtual std::vector<ServiceReference<S>> GetServiceReferences() const { return Typed(this->CoreReferences()); }
  virtual ServiceReference<S> GetServiceReference() const { return ServiceReference<S>(this->CoreReference()); }
  virtual T GetService(const ServiceReference<S> & reference) const { return this->CoreTracked(reference); }
  virtual T GetService() const { return this->CoreService(); }
  virtual std::vector<T> GetServices() const { return this->CoreServices(); }
  virtual void Remove(const ServiceReference<S> & reference) { this->CoreRemove(reference); }
  virtual int Size() const { return this->CoreSize(); }
  virtual int GetTrackingCount() const { return this->CoreTrackingCount(); }
  virtual std::vector<std::pair<ServiceReference<S>, T>> GetTracked() const
  {
    std::vector<std::pair<ServiceReference<S>, T>> tracked;
    for (const auto & pair : this->CoreTrackedPairs())
    {
      tracked.emplace_back(ServiceReference<S>(pair.first), pair.second);
    }
    return tracked;
  }
  virtual bool IsEmpty() const { return this->CoreSize() == 0; }

protected:
  ModuleContext * GetContext() const { return m_Context; }

private:
  T CoreAdding(const ServiceReferenceBase & reference) override { return AddingService(ServiceReference<S>(reference)); }
  void CoreModified(const ServiceReferenceBase & reference, T service) override
  {
    ModifiedService(ServiceReference<S>(reference), service);
  }
  void CoreRemoved(const ServiceReferenceBase & reference, T service) override
  {
    RemovedService(ServiceReference<S>(reference), service);
  }

  static std::vector<ServiceReference<S>> Typed(const std::vector<ServiceReferenceBase> & references)
  {
    return std::vector<ServiceReference<S>>(references.begin(), references.end());
  }

  ModuleContext * m_Context;
  ServiceTrackerCustomizer<S, T> * m_Customizer;
};

} // namespace nub

#endif
