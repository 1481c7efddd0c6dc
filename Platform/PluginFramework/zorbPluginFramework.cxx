/*
 * Takes a set of plug-in libraries from their folders through an ordered start to an ordered stop.
 * Control enters at start, which puts up the shared services, passes the discovered libraries
 * through zorbPluginOrder::Sort and hands them one by one to startPlugin; stop walks the same list
 * backwards. The state of a plug-in steers this: RESOLVED lets the start loop take it, ACTIVE lets
 * the stop loop take it. The services must stand before the first activator runs and must outlast
 * the last one.
 */
#include "zorbPluginFramework.h"

#include "zorbPluginActivator.h"
#include "zorbPluginConstants.h"
#include "zorbPluginContext.h"
#include "zorbPluginOrder.h"

#include "lumlog.h"
#include "sylvExtensionType.h"
#include "sylvMemoryCredentialStore.h"
#include "sylvPlatform.h"
#include "sylvPluginXmlReader.h"
#include "sylvPreferencesService.h"
#include "sylvSecretServiceCredentialStore.h"
#include "zorbConfigurationAdminService.h"
#include "zorbRuntimeException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QPluginLoader>
#include <QSet>
#include <QStandardPaths>

namespace
{

// "liborg_orva_gui_qt_xnat.so" gives "org_orva_gui_qt_xnat".
QString LibraryBaseName(const QString & path)
{
  QString name = QFileInfo(path).fileName();
  // Cuts three characters without looking at them, so the path must be one that matched "lib*" in
  // discover.
  name.remove(0, 3); // "lib"
  // The first dot ends the name, so a versioned "liborg_a.so.1" gives "org_a" just as
  // "liborg_a.so" does.
  const int dot = name.indexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

// The resource folder of the loaded library: the top-level folder whose name, with "." replaced
// by "_", is the library's base name and which holds a manifest.
QString FindSymbolicFolder(const QString & baseName)
{
  // The resources compiled into a library join the ":/" tree when it is loaded, so this finds the
  // folder only after QPluginLoader::load. The tree is shared by the whole process, hence the
  // match by name.
  for (const QString & folder : QDir(QStringLiteral(":/")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
  {
    // The library's name cannot be turned back into the folder's, since an underscore may stand
    // for a dot or for itself; so the folder's name is converted and compared instead.
    QString underscored = folder;
    underscored.replace(QLatin1Char('.'), QLatin1Char('_'));
    if (underscored == baseName && QFile::exists(QStringLiteral(":/") + folder + QStringLiteral("/META-INF/MANIFEST.MF")))
    {
      return folder;
    }
  }
  return QString();
}

// A file that cannot be opened gives an empty array, just like an empty file. For a manifest this
// ends in the parser's complaint about the missing symbolic name.
QByteArray ReadResource(const QString & path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every `class` attribute of the contributions, for the check after the start.
void CollectClasses(const QList<sylv::ConfigurationElement::Pointer> & elements, QStringList & classes)
{
  for (const sylv::ConfigurationElement::Pointer & element : elements)
  {
    const QString name = element->GetAttribute(QStringLiteral("class"));
    // An element without a class is passed over, but its children are still visited. A class named
    // by several elements is listed once, so startPlugin warns about it once.
    if (!name.isEmpty() && !classes.contains(name))
    {
      classes << name;
    }
    CollectClasses(element->GetChildren(), classes);
  }
}

} // namespace

zorbPluginFramework::zorbPluginFramework(const zorbDictionary & properties)
  : m_Properties(properties)
  , m_Registry(sylv::ExtensionRegistry::New())
{
  // dataFolder builds the plug-ins' folders from this property, so it is filled in before any
  // context is made. A value given by the caller wins.
  if (!m_Properties.contains(zorbPluginConstants::FRAMEWORK_STORAGE))
  {
    m_Properties.insert(
      zorbPluginConstants::FRAMEWORK_STORAGE,
      QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath(QStringLiteral("plugins")));
  }
}

zorbPluginFramework::~zorbPluginFramework()
{
  stop();
}

QStringList zorbPluginFramework::getSearchPaths() const
{
  QStringList paths = m_Properties.value(zorbPluginConstants::FRAMEWORK_PLUGIN_PATHS).toStringList();
  if (m_Properties.value(zorbPluginConstants::FRAMEWORK_DEFAULT_PLUGIN_PATHS, true).toBool())
  {
    const QString environment = QString::fromLocal8Bit(qgetenv(zorbPluginConstants::PLUGIN_PATH_ENVIRONMENT));
    // Empty parts are dropped, so an unset variable or a trailing separator adds no folder.
    for (const QString & path : environment.split(QDir::listSeparator(), Qt::SkipEmptyParts))
    {
      // A relative folder would depend on the current folder, from which no code is loaded.
      if (QDir::isRelativePath(path))
      {
        LUM_WARN << "The relative folder " << path << " of " << zorbPluginConstants::PLUGIN_PATH_ENVIRONMENT
                 << " is not searched for plug-ins.";
        continue;
      }
      paths << path;
    }
    paths << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plugins"));
  }
  QStringList unique;
  for (const QString & path : paths)
  {
    // Folders are compared in absolute, cleaned form: "/opt/a/../b" and "/opt/b/" both become
    // "/opt/b" and are kept once, at the first place. The place matters, because discover keeps
    // the first library of a symbolic name and refuses later ones.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (!unique.contains(clean))
    {
      unique << clean;
    }
  }
  return unique;
}

// Searches the plug-ins of the last start whether they run or not, and gives a null pointer for an
// unknown name.
QSharedPointer<zorbPlugin> zorbPluginFramework::getPlugin(const QString & symbolicName) const
{
  for (const QSharedPointer<zorbPlugin> & plugin : m_Plugins)
  {
    if (plugin->getSymbolicName() == symbolicName)
    {
      return plugin;
    }
  }
  return QSharedPointer<zorbPlugin>();
}

sylv::IPreferencesService * zorbPluginFramework::getPreferencesService() const
{
  return m_Preferences.get();
}

sylv::ICredentialStore * zorbPluginFramework::getCredentialStore() const
{
  // The member is a plain QObject because either of two store classes may be behind it. The cast
  // finds the interface and gives null when no store is held.
  return qobject_cast<sylv::ICredentialStore *>(m_CredentialStore.get());
}

void zorbPluginFramework::start()
{
  if (m_Running)
  {
    return;
  }
  // Set before any activator runs, so that a call of start from within one returns at once.
  m_Running = true;
  // The services and the platform's framework pointer come first, because an activator may ask for
  // them in its own start.
  startServices();
  sylv::Platform::SetFramework(this);

  QList<QSharedPointer<zorbPlugin>> found = discover();
  QList<zorbPluginOrder::Node> nodes;
  for (const QSharedPointer<zorbPlugin> & plugin : found)
  {
    nodes << zorbPluginOrder::Node{ plugin->getSymbolicName(), plugin->getRequiredPlugins() };
  }
  // The system plug-in has no library to be found, so it is passed as available. Without it, a
  // plug-in that requires it would be reported as not installed.
  const zorbPluginOrder::Result order = zorbPluginOrder::Sort(nodes, QSet<QString>{
                                                                       zorbPluginConstants::SYSTEM_PLUGIN_SYMBOLICNAME });

  // The list is rebuilt in start order, since both the start loop below and the backward walk in
  // stop depend on that order.
  m_Plugins.clear();
  for (const QString & name : order.order)
  {
    for (const QSharedPointer<zorbPlugin> & plugin : found)
    {
      if (plugin->getSymbolicName() == name)
      {
        plugin->m_State = zorbPlugin::RESOLVED;
        m_Plugins << plugin;
      }
    }
  }
  for (const auto & problem : order.unstartable)
  {
    LUM_ERROR << "The plug-in " << problem.first << " is not started: " << problem.second << ".";
    for (const QSharedPointer<zorbPlugin> & plugin : found)
    {
      if (plugin->getSymbolicName() == problem.first)
      {
        m_Plugins << plugin;
      }
    }
  }
  // A plug-in that fails does not end the loop; those that require it turn themselves down in
  // startPlugin.
  for (const QSharedPointer<zorbPlugin> & plugin : m_Plugins)
  {
    if (plugin->m_State == zorbPlugin::RESOLVED)
    {
      startPlugin(plugin);
    }
  }
}

void zorbPluginFramework::stop()
{
  if (!m_Running)
  {
    return;
  }
  // Backwards, so that a plug-in stops while the ones it requires are still active. Only ACTIVE
  // ones are taken, since stopPlugin calls the activator that a successful startPlugin has set.
  for (auto it = m_Plugins.rbegin(); it != m_Plugins.rend(); ++it)
  {
    if ((*it)->m_State == zorbPlugin::ACTIVE)
    {
      stopPlugin(*it);
    }
  }
  sylv::Platform::ClearFramework(this);
  stopServices();
  m_Running = false;
}

void zorbPluginFramework::startServices()
{
  const QString system = zorbPluginConstants::SYSTEM_PLUGIN_SYMBOLICNAME;
  // The context is made first because the services are registered through it, and the preferences
  // before the configuration service, which is given a pointer to them.
  m_SystemContext.reset(new zorbPluginContext(system, dataFolder(system), m_Properties));
  m_Preferences.reset(
    new sylv::PreferencesService(m_Properties.value(zorbPluginConstants::FRAMEWORK_PREFERENCES_FILE).toString()));
  m_ConfigurationAdmin.reset(new zorbConfigurationAdminService(m_Preferences.get()));
  m_SystemContext->registerService<sylv::IPreferencesService>(m_Preferences.get());
  m_SystemContext->registerService(QStringList(zorbPluginConstants::CONFIGURATION_ADMIN), m_ConfigurationAdmin.get());

  const QString store = m_Properties.value(zorbPluginConstants::FRAMEWORK_CREDENTIAL_STORE).toString();
  if (store == QLatin1String("memory"))
  {
    m_CredentialStore.reset(new sylv::MemoryCredentialStore);
  }
  else
  {
    // Any value other than "memory" leads to the Secret Service: an empty one silently, an unknown
    // one with a warning.
    if (!store.isEmpty() && store != QLatin1String("secretservice"))
    {
      LUM_WARN << "Unknown credential store \"" << store << "\"; the Secret Service is used.";
    }
    QString service = m_Properties.value(zorbPluginConstants::FRAMEWORK_CREDENTIAL_SERVICE).toString();
    if (service.isEmpty())
    {
      service = QCoreApplication::applicationName();
    }
    if (service.isEmpty())
    {
      service = QStringLiteral("Tarvic");
    }
    m_CredentialStore.reset(new sylv::SecretServiceCredentialStore(service));
  }
  m_SystemContext->registerService<sylv::ICredentialStore>(m_CredentialStore.get());
}

void zorbPluginFramework::stopServices()
{
  // Reverse of the dependences: the context holds registrations of plain pointers to the services,
  // so it goes before them, and the preferences outlive the configuration service that was given
  // their pointer.
  m_SystemContext.reset(); // unregisters the services
  m_ConfigurationAdmin.reset();
  m_CredentialStore.reset();
  m_Preferences.reset(); // writes what was not flushed
}

QList<QSharedPointer<zorbPlugin>> zorbPluginFramework::discover()
{
  QList<QSharedPointer<zorbPlugin>> plugins;
  QStringList foundNames;
  // Folders are taken in search order and files by name, so plug-ins that do not depend on each
  // other start in a repeatable order. foundNames spans all folders; a folder that does not exist
  // simply lists no files.
  for (const QString & folder : getSearchPaths())
  {
    const QDir dir(folder);
    for (const QString & file : dir.entryList(QStringList(QStringLiteral("lib*")), QDir::Files, QDir::Name))
    {
      const QString path = dir.filePath(file);
      if (QLibrary::isLibrary(path))
      {
        if (QSharedPointer<zorbPlugin> plugin = read(path, foundNames))
        {
          plugins << plugin;
        }
      }
    }
  }
  return plugins;
}

QSharedPointer<zorbPlugin> zorbPluginFramework::read(const QString & path, QStringList & foundNames)
{
  auto loader = std::make_unique<QPluginLoader>(path);
  // Metadata can be read without running the library's code, so files that are no Qt plug-ins are
  // turned away before load runs their static initialisers.
  const QJsonObject metaData = loader->metaData();
  if (metaData.isEmpty())
  {
    LUM_WARN << "Skipping " << path << ": it is not a Qt plug-in (no plug-in metadata).";
    return QSharedPointer<zorbPlugin>();
  }
  if (metaData.value(QStringLiteral("IID")).toString().isEmpty() ||
      metaData.value(QStringLiteral("className")).toString().isEmpty())
  {
    LUM_WARN << "Skipping " << path << ": its Qt plug-in metadata has no IID or className.";
    return QSharedPointer<zorbPlugin>();
  }
  if (!loader->load())
  {
    LUM_WARN << "Skipping " << path << ": it cannot be loaded: " << loader->errorString();
    return QSharedPointer<zorbPlugin>();
  }

  const QString symbolicFolder = FindSymbolicFolder(LibraryBaseName(path));
  // Each check below runs only while this is empty, so the first fault is the one logged, and a
  // single place unloads the library.
  QString problem;
  zorbPluginManifest manifest;
  QList<sylv::Extension::Pointer> extensions;
  if (symbolicFolder.isEmpty())
  {
    problem = QStringLiteral("it has no manifest (no resource :/<symbolic name>/META-INF/MANIFEST.MF whose symbolic name "
                             "gives the library's name %1)")
                .arg(QFileInfo(path).fileName());
  }
  else
  {
    const QString root = QStringLiteral(":/") + symbolicFolder + QLatin1Char('/');
    try
    {
      manifest = zorbPluginManifest::parse(ReadResource(root + QStringLiteral("META-INF/MANIFEST.MF")));
    }
    catch (const zorbRuntimeException & exception)
    {
      problem = QStringLiteral("its manifest is malformed: ") + exception.message();
    }
    // The folder's name serves below for the duplicate check and is handed to the plugin.xml
    // reader, so the manifest must give the same name.
    if (problem.isEmpty() && manifest.symbolicName() != symbolicFolder)
    {
      problem = QStringLiteral("its manifest names the plug-in %1, but its resources lie under %2")
                  .arg(manifest.symbolicName(), symbolicFolder);
    }
    if (problem.isEmpty() && foundNames.contains(symbolicFolder))
    {
      problem = QStringLiteral("the plug-in %1 was already found in an earlier folder").arg(symbolicFolder);
    }
    if (problem.isEmpty() && QFile::exists(root + QStringLiteral("plugin.xml")))
    {
      try
      {
        extensions = sylv::PluginXmlReader::Read(ReadResource(root + QStringLiteral("plugin.xml")), symbolicFolder);
      }
      catch (const zorbRuntimeException & exception)
      {
        problem = QStringLiteral("its plugin.xml is malformed: ") + exception.message();
      }
    }
  }
  if (!problem.isEmpty())
  {
    LUM_WARN << "Skipping " << path << ": " << problem << ".";
    loader->unload();
    return QSharedPointer<zorbPlugin>();
  }
  // Added only after the checks have passed, so a broken library does not block a good one of the
  // same name in a later folder.
  foundNames << symbolicFolder;
  // The plug-in takes over the loader, which startPlugin later asks for the activator. Ids go on
  // counting when the framework is stopped and started again.
  return QSharedPointer<zorbPlugin>(
    new zorbPlugin(m_NextPluginId++, path, metaData, manifest, extensions, std::move(loader)));
}

void zorbPluginFramework::startPlugin(const QSharedPointer<zorbPlugin> & plugin)
{
  const QString name = plugin->getSymbolicName();
  for (const QString & required : plugin->getRequiredPlugins())
  {
    // Sort has put required plug-ins earlier, so they have been tried by now; this catches those
    // that failed while starting. A null result is let through, because the framework makes no
    // list entry for the system plug-in.
    const QSharedPointer<zorbPlugin> other = getPlugin(required);
    if (other && other->m_State != zorbPlugin::ACTIVE)
    {
      LUM_ERROR << "The plug-in " << name << " is not started: it requires " << required << ", which did not start.";
      return;
    }
  }

  auto * activator = qobject_cast<zorbPluginActivator *>(plugin->m_Loader->instance());
  if (!activator)
  {
    LUM_ERROR << "The plug-in " << name << " is not started: its plug-in instance is not a zorbPluginActivator.";
    return;
  }
  plugin->m_State = zorbPlugin::STARTING;
  plugin->m_Activator = activator;
  plugin->m_Context.reset(new zorbPluginContext(name, dataFolder(name), m_Properties));
  // The plug-in owns its context, so the context gets only a weak reference back; a strong one
  // would keep both alive for good.
  plugin->m_Context->setPlugin(plugin.toWeakRef());
  QString failure;
  {
    sylv::ExtensionType::OwnerScope owner(name);
    try
    {
      activator->start(plugin->m_Context.get());
    }
    catch (const std::exception & exception)
    {
      failure = QString::fromUtf8(exception.what());
    }
    catch (...)
    {
      failure = QStringLiteral("an unknown exception");
    }
  }
  if (!failure.isEmpty())
  {
    LUM_ERROR << "The plug-in " << name << " is not started: its activator's start failed: " << failure;
    // Undoes what the activator may have registered before it threw. The state falls back to
    // RESOLVED, which makes plug-ins that require this one refuse to start.
    sylv::ExtensionType::unregisterTypesOf(name);
    plugin->m_Context.reset();
    plugin->m_Activator = nullptr;
    plugin->m_State = zorbPlugin::RESOLVED;
    return;
  }

  // Checked after the start because activators register their classes there. A missing class
  // brings a warning only; the plug-in still becomes active.
  QStringList classes;
  for (const sylv::Extension::Pointer & extension : plugin->getExtensions())
  {
    CollectClasses(extension->GetConfigurationElements(), classes);
  }
  for (const QString & className : classes)
  {
    if (!sylv::ExtensionType::type(className))
    {
      LUM_WARN << "The plug-in " << name << " names the class " << className
               << " in its plugin.xml, but its activator did not register it; it cannot be created.";
    }
  }
  // Added last, so that the registry offers no extension before the plug-in has had the chance to
  // register the class behind it.
  m_Registry->AddContribution(name, plugin->getExtensions());
  plugin->m_State = zorbPlugin::ACTIVE;
}

void zorbPluginFramework::stopPlugin(const QSharedPointer<zorbPlugin> & plugin)
{
  const QString name = plugin->getSymbolicName();
  plugin->m_State = zorbPlugin::STOPPING;
  // The extensions leave before the activator stops, so that none is offered while its class is
  // being withdrawn.
  m_Registry->RemoveContribution(name);
  // An exception is logged and goes no further, so that the cleanup below and the stop of the
  // remaining plug-ins still happen.
  try
  {
    plugin->m_Activator->stop(plugin->m_Context.get());
  }
  catch (const std::exception & exception)
  {
    LUM_ERROR << "The activator of the plug-in " << name << " failed to stop: " << exception.what();
  }
  catch (...)
  {
    LUM_ERROR << "The activator of the plug-in " << name << " failed to stop with an unknown exception.";
  }
  sylv::ExtensionType::unregisterTypesOf(name);
  plugin->m_Context.reset();
  plugin->m_Activator = nullptr;
  plugin->m_State = zorbPlugin::RESOLVED;
}

QString zorbPluginFramework::dataFolder(const QString & symbolicName) const
{
  // The name is joined as it is: "/data/plugins" and "org.a" give "/data/plugins/org.a". Names
  // such as ".." or "a/b" have been turned away by zorbPluginManifest::parse.
  return QDir(m_Properties.value(zorbPluginConstants::FRAMEWORK_STORAGE).toString()).filePath(symbolicName);
}
