#ifndef zorbPluginContext_h
#define zorbPluginContext_h

#include "zorbDictionary.h"
#include "zorbServiceReference.h"
#include "zorbServiceRegistration.h"

#include "nubServiceInterface.h"

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QStringList>

class zorbPlugin;

/** A plug-in's face on the service registry (nub::ServiceRegistry), handed to its activator's
 *  `start` and `stop`. Services are QObjects here: registered for one or more interface ids (each
 *  id must be the object's class name, a base class name or a Qt interface id it declares, or
 *  simply a name the service is known by) and returned as QObject to be cast by the caller.
 *
 *  What the plug-in registers is unregistered, and what it got is released, when the plug-in stops
 *  (the framework destroys the context then). The framework also gives each plug-in a data folder
 *  of its own (getDataFile). */
class zorbPluginContext
{
public:
  /** Made by the plug-in framework. `dataFolder` is the plug-in's persistent folder, created on
   *  first use; `frameworkProperties` answer getProperty. */
  zorbPluginContext(const QString & symbolicName, const QString & dataFolder, const zorbDictionary & frameworkProperties);
  ~zorbPluginContext();
  zorbPluginContext(const zorbPluginContext &) = delete;
  zorbPluginContext & operator=(const zorbPluginContext &) = delete;

  /** A property of the framework (see zorbPluginConstants), or an invalid variant. */
  QVariant getProperty(const QString & key) const;

  /** The plug-in of this context (null before the framework set it). */
  QSharedPointer<zorbPlugin> getPlugin() const;
  void setPlugin(const QWeakPointer<zorbPlugin> & plugin);

  /** Registers `service` for the interface ids `clazzes`. Throws zorbInvalidArgumentException
   *  for a null service or an empty id list. */
  zorbServiceRegistration registerService(const QStringList & clazzes, QObject * service,
                                          const zorbDictionary & properties = zorbDictionary());
  zorbServiceRegistration registerService(const char * clazz, QObject * service,
                                          const zorbDictionary & properties = zorbDictionary());
  /** Registers for the interface id of `S` (its Qt interface id or NUB_DECLARE_SERVICE_INTERFACE). */
  template <class S>
  zorbServiceRegistration registerService(QObject * service, const zorbDictionary & properties = zorbDictionary())
  {
    return registerService(QStringList(nub::ServiceInterfaceId<S>()), service, properties);
  }

  /** The registered services for an interface id, preferred first. */
  QList<zorbServiceReference> getServiceReferences(const QString & clazz) const;
  template <class S>
  QList<zorbServiceReference> getServiceReferences() const
  {
    return getServiceReferences(nub::ServiceInterfaceId<S>());
  }

  /** The preferred service for an interface id; a reference that tests false when none. */
  zorbServiceReference getServiceReference(const QString & clazz) const;
  template <class S>
  zorbServiceReference getServiceReference() const
  {
    return getServiceReference(nub::ServiceInterfaceId<S>());
  }

  /** The service object, counted as one use of this plug-in; null when the service has gone.
   *  Throws zorbInvalidArgumentException for a reference that never named a service. A service
   *  registered through a module context without a QObject yields null here. */
  QObject * getService(const zorbServiceReference & reference);
  /** The service as an `S` (Qt cast); null when it is not one. Counted as one use either way. */
  template <class S>
  S * getService(const zorbServiceReference & reference)
  {
    return nub::ServiceCast<S>(getServicePointers(reference));
  }
  nub::ServicePointers getServicePointers(const zorbServiceReference & reference);

  /** Gives back one use; false when this plug-in holds none. */
  bool ungetService(const zorbServiceReference & reference);

  /** A file in the plug-in's data folder (the folder itself for an empty name); the folder is
   *  created when missing. */
  QFileInfo getDataFile(const QString & fileName) const;

  /** Unregisters this plug-in's services and releases the services it holds. */
  void releaseAll();

private:
  QString m_SymbolicName;
  QString m_DataFolder;
  zorbDictionary m_Properties;
  QWeakPointer<zorbPlugin> m_Plugin;
};

#endif
