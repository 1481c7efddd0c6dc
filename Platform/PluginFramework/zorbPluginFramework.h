#ifndef zorbPluginFramework_h
#define zorbPluginFramework_h

#include "zorbPlugin.h"

#include "sylvExtensionRegistry.h"
#include "zorbDictionary.h"

#include <QList>
#include <QSharedPointer>
#include <QStringList>

#include <memory>

class zorbConfigurationAdminService;
class zorbPluginContext;

namespace sylv
{
class ICredentialStore;
class IPreferencesService;
class PreferencesService;
} // namespace sylv

/** The plug-in framework of the workbench.
 *
 *  `start`:
 *  1. registers the framework's own services through its context (the system plug-in
 *     "org.sylvar.core.runtime"): the preferences service (sylv::IPreferencesService), the
 *     configuration service "org.plexara.service.cm.ConfigurationAdmin" and the credential store
 *     (sylv::ICredentialStore, see FRAMEWORK_CREDENTIAL_STORE);
 *  2. finds the plug-in libraries ("lib*" shared libraries) in the search folders (getSearchPaths),
 *     and for each one reads its Qt plug-in metadata, loads it, reads the manifest
 *     ":/<symbolic name>/META-INF/MANIFEST.MF" (the symbolic name is the resource folder whose name,
 *     with "." replaced by "_", is the library's name after "lib") and, when present,
 *     ":/<symbolic name>/plugin.xml";
 *  3. orders the plug-ins by Require-Plugin and starts each activator once, then adds its
 *     extensions to the extension registry.
 *  A library whose metadata, manifest or plugin.xml is missing or malformed, a second library with a
 *  symbolic name already found, a plug-in whose requirements are missing or did not start, and an
 *  activator whose start throws are skipped, each with one line in the log.
 *
 *  `stop` stops the started plug-ins in reverse order: their extensions leave the registry, the
 *  activator's `stop` runs, the classes it registered and the services of its context go; then the
 *  framework's own services go and the preferences are written. Libraries stay loaded until the
 *  process ends. While a framework runs, sylv::Platform answers for it. */
class zorbPluginFramework
{
public:
  /** `properties` as described in zorbPluginConstants. */
  explicit zorbPluginFramework(const zorbDictionary & properties = zorbDictionary());
  ~zorbPluginFramework();
  zorbPluginFramework(const zorbPluginFramework &) = delete;
  zorbPluginFramework & operator=(const zorbPluginFramework &) = delete;

  void start();
  void stop();
  bool isRunning() const { return m_Running; }

  zorbDictionary getProperties() const { return m_Properties; }

  /** The folders searched for plug-ins, in order: the FRAMEWORK_PLUGIN_PATHS property, then (unless
   *  FRAMEWORK_DEFAULT_PLUGIN_PATHS is false) the absolute folders of TARVIC_PLUGIN_PATH (relative
   *  ones are ignored with a warning) and the folder "plugins" beside the program. */
  QStringList getSearchPaths() const;

  /** The plug-ins found by the last start, in start order (plug-ins that could not start last). */
  QList<QSharedPointer<zorbPlugin>> getPlugins() const { return m_Plugins; }
  QSharedPointer<zorbPlugin> getPlugin(const QString & symbolicName) const;

  /** The framework's own context (the system plug-in's); null while stopped. */
  zorbPluginContext * getPluginContext() const { return m_SystemContext.get(); }
  sylv::ExtensionRegistry * getExtensionRegistry() const { return m_Registry.GetPointer(); }
  /** Null while stopped. */
  sylv::IPreferencesService * getPreferencesService() const;
  /** Null while stopped. Secrets kept in memory go when the framework stops. */
  sylv::ICredentialStore * getCredentialStore() const;

private:
  void startServices();
  void stopServices();
  QList<QSharedPointer<zorbPlugin>> discover();
  QSharedPointer<zorbPlugin> read(const QString & path, QStringList & foundNames);
  void startPlugin(const QSharedPointer<zorbPlugin> & plugin);
  void stopPlugin(const QSharedPointer<zorbPlugin> & plugin);
  QString dataFolder(const QString & symbolicName) const;

  zorbDictionary m_Properties;
  bool m_Running = false;
  long m_NextPluginId = 1;
  QList<QSharedPointer<zorbPlugin>> m_Plugins;
  sylv::ExtensionRegistry::Pointer m_Registry;
  std::unique_ptr<zorbPluginContext> m_SystemContext;
  std::unique_ptr<sylv::PreferencesService> m_Preferences;
  std::unique_ptr<zorbConfigurationAdminService> m_ConfigurationAdmin;
  std::unique_ptr<QObject> m_CredentialStore;
};

#endif
