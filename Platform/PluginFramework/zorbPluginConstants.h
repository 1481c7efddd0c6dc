#ifndef zorbPluginConstants_h
#define zorbPluginConstants_h

#include <QString>

/** Names the plug-in framework reads: framework properties, manifest keys and fixed ids. */
namespace zorbPluginConstants
{

// Framework properties (zorbPluginFramework's constructor; zorbPluginContext::getProperty).

/** Folder under which each plug-in gets its data folder (named after its symbolic name). Default:
 *  the application's data folder (Qt's AppLocalDataLocation) + "/plugins". */
inline const QString FRAMEWORK_STORAGE = QStringLiteral("org.plexara.pluginfw.storage");
/** Extra plug-in folders (QStringList), searched before all others. */
inline const QString FRAMEWORK_PLUGIN_PATHS = QStringLiteral("org.plexara.pluginfw.plugin.paths");
/** Whether the folders of the environment variable PLUGIN_PATH_ENVIRONMENT and the application's
 *  own plug-in folder ("plugins" beside the program) are searched too (bool, default true). */
inline const QString FRAMEWORK_DEFAULT_PLUGIN_PATHS = QStringLiteral("org.plexara.pluginfw.plugin.defaultpaths");
/** The preferences file. Default: sylv::PreferencesService::DefaultFile(). */
inline const QString FRAMEWORK_PREFERENCES_FILE = QStringLiteral("org.plexara.pluginfw.preferences.file");

/** Where the credential store keeps secrets: "secretservice" (default: the desktop's Secret
 *  Service, with memory as the fallback while it is not reachable) or "memory" (this process only;
 *  for tests and runs that must not touch the user's keyring). */
inline const QString FRAMEWORK_CREDENTIAL_STORE = QStringLiteral("org.plexara.pluginfw.credentials.store");
/** The service name under which the credential store's secrets are found in the Secret Service.
 *  Default: the application's name ("Tarvic" when it has none). */
inline const QString FRAMEWORK_CREDENTIAL_SERVICE = QStringLiteral("org.plexara.pluginfw.credentials.service");

/** Environment variable with plug-in folders, separated as in PATH. */
inline const char * const PLUGIN_PATH_ENVIRONMENT = "TARVIC_PLUGIN_PATH";

// Manifest keys, in the order a manifest lists them.
inline const QString PLUGIN_SYMBOLICNAME = QStringLiteral("Plugin-SymbolicName");
inline const QString PLUGIN_CONTACTADDRESS = QStringLiteral("Plugin-ContactAddress");
inline const QString PLUGIN_NAME = QStringLiteral("Plugin-Name");
inline const QString REQUIRE_PLUGIN = QStringLiteral("Require-Plugin");
inline const QString PLUGIN_VENDOR = QStringLiteral("Plugin-Vendor");
inline const QString PLUGIN_VERSION = QStringLiteral("Plugin-Version");

/** The framework itself, as a plug-in others may require: it brings the preferences, the
 *  configuration and the credential store services. */
inline const QString SYSTEM_PLUGIN_SYMBOLICNAME = QStringLiteral("org.sylvar.core.runtime");

/** The configuration service's interface id. */
inline const QString CONFIGURATION_ADMIN = QStringLiteral("org.plexara.service.cm.ConfigurationAdmin");

} // namespace zorbPluginConstants

#endif
