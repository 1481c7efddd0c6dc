/*
 * Carries a plug-in's service calls to the shared nub::ServiceRegistry, passing `this` as the
 * identity under which registrations and uses are booked. That identity lets releaseAll, which the
 * destructor runs, undo whatever the plug-in left behind. The registration overloads end in the
 * one taking a list of ids, and both getService forms go through getServicePointers, so argument
 * checks and use counting each sit in one place.
 */
#include "zorbPluginContext.h"

#include "zorbInvalidArgumentException.h"

#include "nubServiceRegistry.h"

#include <QDir>

#include <stdexcept>

zorbPluginContext::zorbPluginContext(const QString & symbolicName, const QString & dataFolder,
                                     const zorbDictionary & frameworkProperties)
  : m_SymbolicName(symbolicName)
  , m_DataFolder(dataFolder)
  , m_Properties(frameworkProperties)
{
}

zorbPluginContext::~zorbPluginContext()
{
  releaseAll();
}

QVariant zorbPluginContext::getProperty(const QString & key) const
{
  return m_Properties.value(key);
}

QSharedPointer<zorbPlugin> zorbPluginContext::getPlugin() const
{
  // Gives null once the plug-in is destroyed, since the weak pointer does not keep it alive.
  return m_Plugin.toStrongRef();
}

void zorbPluginContext::setPlugin(const QWeakPointer<zorbPlugin> & plugin)
{
  m_Plugin = plugin;
}

zorbServiceRegistration zorbPluginContext::registerService(const QStringList & clazzes, QObject * service,
                                                           const zorbDictionary & properties)
{
  if (!service)
  {
    throw zorbInvalidArgumentException(QStringLiteral("Plug-in %1 tried to register a null service.").arg(m_SymbolicName));
  }
  if (clazzes.isEmpty())
  {
    throw zorbInvalidArgumentException(
      QStringLiteral("Plug-in %1 registered a service without an interface id.").arg(m_SymbolicName));
  }
  nub::InterfaceMap interfaces;
  // Each id gets its own pointer because a base can lie at another address than the QObject: for a
  // Greeter, "org.tarvic.test.IGreeter" yields its IGreeter part. "org.tarvic.test.Session" is
  // neither a class name nor a declared Qt interface of Session, so it yields null.
  for (const QString & clazz : clazzes)
  {
    // The object's own answer for the id (a Qt interface or a base class); null means "the object".
    interfaces.insert(clazz, service->qt_metacast(clazz.toLatin1().constData()));
  }
  try
  {
    return zorbServiceRegistration(nub::ServiceRegistry::Instance().Register(interfaces, service, properties, this));
  }
  catch (const std::invalid_argument & error)
  {
    throw zorbInvalidArgumentException(QString::fromUtf8(error.what()));
  }
}

zorbServiceRegistration zorbPluginContext::registerService(const char * clazz, QObject * service,
                                                           const zorbDictionary & properties)
{
  return registerService(QStringList(QString::fromLatin1(clazz)), service, properties);
}

QList<zorbServiceReference> zorbPluginContext::getServiceReferences(const QString & clazz) const
{
  QList<zorbServiceReference> references;
  for (const nub::ServiceReferenceBase & reference : nub::ServiceRegistry::Instance().GetReferences(clazz))
  {
    references << zorbServiceReference(reference);
  }
  return references;
}

zorbServiceReference zorbPluginContext::getServiceReference(const QString & clazz) const
{
  return zorbServiceReference(nub::ServiceRegistry::Instance().GetReference(clazz));
}

QObject * zorbPluginContext::getService(const zorbServiceReference & reference)
{
  return getServicePointers(reference).object;
}

nub::ServicePointers zorbPluginContext::getServicePointers(const zorbServiceReference & reference)
{
  // Tests IsSet rather than the reference's bool, which is also false for a service that has gone;
  // that case is answered with null, not with an exception.
  if (!reference.base().IsSet())
  {
    throw zorbInvalidArgumentException(QStringLiteral("The service reference is invalid."));
  }
  return nub::ServiceRegistry::Instance().GetService(reference.base(), this);
}

bool zorbPluginContext::ungetService(const zorbServiceReference & reference)
{
  return nub::ServiceRegistry::Instance().UngetService(reference.base(), this);
}

QFileInfo zorbPluginContext::getDataFile(const QString & fileName) const
{
  QDir().mkpath(m_DataFolder);
  return QFileInfo(QDir(m_DataFolder).absoluteFilePath(fileName));
}

void zorbPluginContext::releaseAll()
{
  // Unregistering comes first: it makes trackers run removedService, whose default gives a use
  // back through its context, and uses held by this one are then still counted.
  nub::ServiceRegistry::Instance().UnregisterAll(this);
  nub::ServiceRegistry::Instance().ReleaseAll(this);
}
