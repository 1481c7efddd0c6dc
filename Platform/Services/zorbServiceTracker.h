#ifndef zorbServiceTracker_h
#define zorbServiceTracker_h

#include "zorbPluginContext.h"
#include "zorbServiceTrackerCustomizer.h"

#include "nubServiceTrackerCore.h"

/** The plug-in context's tracker of the services of interface `S` (the id of
 *  nub::ServiceInterfaceId<S>, or one given); it behaves as nub::ServiceTracker: after open,
 *  addingService runs for every such service that is or becomes registered, modifiedService on
 *  property changes, removedService when it goes or the tracker closes. By default addingService
 *  gets the service from the context as an `S*` (when `T` is `S*`) and removedService gives it
 *  back. A subclass that overrides the hooks should call close() in its own destructor. */
template <class S, class T = S *>
class zorbServiceTracker : protected nub::ServiceTrackerCore<T>
{
public:
  using TrackedType = T;

  explicit zorbServiceTracker(zorbPluginContext * context, zorbServiceTrackerCustomizer<T> * customizer = nullptr)
    : zorbServiceTracker(context, nub::ServiceInterfaceId<S>(), customizer)
  {
  }

  zorbServiceTracker(zorbPluginContext * context, const QString & clazz,
                     zorbServiceTrackerCustomizer<T> * customizer = nullptr)
    : nub::ServiceTrackerCore<T>(clazz)
    , m_Context(context)
    , m_Customizer(customizer)
  {
  }

  ~zorbServiceTracker() override { zorbServiceTracker::close(); }

  virtual T addingService(const zorbServiceReference & reference)
  {
    if (m_Customizer)
    {
      return m_Customizer->addingService(reference);
    }
    if constexpr (std::is_same<T, S *>::value)
    {
      return m_Context->template getService<S>(reference);
    }
    else
    {
      return T();
    }
  }

  virtual void modifiedService(const zorbServiceReference & reference, T service)
  {
    if (m_Customizer)
    {
      m_Customizer->modifiedService(reference, service);
    }
  }

  virtual void removedService(const zorbServiceReference & reference, T service)
  {
    if (m_Customizer)
    {
      m_Customizer->removedService(reference, service);
      return;
    }
    m_Context->ungetService(reference);
  }

  virtual void open() { this->CoreOpen(); }
  virtual void close() { this->CoreClose(); }
  virtual T waitForService(unsigned long timeoutMillis = 0) { return this->CoreWaitFor(timeoutMillis); }
  virtual QList<zorbServiceReference> getServiceReferences() const
  {
    QList<zorbServiceReference> references;
    for (const nub::ServiceReferenceBase & reference : this->CoreReferences())
    {
      references << zorbServiceReference(reference);
    }
    return references;
  }
  virtual zorbServiceReference getServiceReference() const { return zorbServiceReference(this->CoreReference()); }
  virtual T getService(const zorbServiceReference & reference) const { return this->CoreTracked(reference.base()); }
  virtual T getService() const { return this->CoreService(); }
  virtual QList<T> getServices() const
  {
    const std::vector<T> services = this->CoreServices();
    return QList<T>(services.begin(), services.end());
  }
  virtual void remove(const zorbServiceReference & reference) { this->CoreRemove(reference.base()); }
  virtual int size() const { return this->CoreSize(); }
  virtual int getTrackingCount() const { return this->CoreTrackingCount(); }
  virtual bool isEmpty() const { return this->CoreSize() == 0; }

protected:
  zorbPluginContext * getContext() const { return m_Context; }

private:
  T CoreAdding(const nub::ServiceReferenceBase & reference) override
  {
    return addingService(zorbServiceReference(reference));
  }
  void CoreModified(const nub::ServiceReferenceBase & reference, T service) override
  {
    modifiedService(zorbServiceReference(reference), service);
  }
  void CoreRemoved(const nub::ServiceReferenceBase & reference, T service) override
  {
    removedService(zorbServiceReference(reference), service);
  }

  zorbPluginContext * m_Context;
  zorbServiceTrackerCustomizer<T> * m_Customizer;
};

#endif
