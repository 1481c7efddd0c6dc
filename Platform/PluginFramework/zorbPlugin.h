#ifndef zorbPlugin_h
#define zorbPlugin_h

#include "zorbPluginConstants.h"
#include "zorbPluginManifest.h"

#include "sylvExtension.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class QPluginLoader;
class zorbPluginActivator;
class zorbPluginContext;

/** One plug-in that the framework found: its library, Qt metadata, manifest, contributions from
 *  plugin.xml and its state. Made and driven by zorbPluginFramework; code reads it. */
class zorbPlugin
{
public:
  enum State
  {
    INSTALLED = 0x01, // found and read, not (yet) startable
    RESOLVED = 0x04,  // could start (or was stopped, or its start failed)
    STARTING = 0x08,
    STOPPING = 0x10,
    ACTIVE = 0x20
  };

  ~zorbPlugin();
  zorbPlugin(const zorbPlugin &) = delete;
  zorbPlugin & operator=(const zorbPlugin &) = delete;

  long getPluginId() const { return m_Id; }
  QString getSymbolicName() const { return m_Manifest.symbolicName(); }
  QString getVersion() const { return m_Manifest.value(zorbPluginConstants::PLUGIN_VERSION); }
  /** The path of the plug-in's library. */
  QString getLocation() const { return m_Location; }
  const zorbPluginManifest & getManifest() const { return m_Manifest; }
  QHash<QString, QString> getHeaders() const { return m_Manifest.headers(); }
  QStringList getRequiredPlugins() const { return m_Manifest.requiredPlugins(); }
  /** The library's Qt plug-in metadata (IID, className, version, debug, MetaData). */
  QJsonObject getMetaData() const { return m_MetaData; }
  State getState() const { return m_State; }
  /** The plug-in's context while it starts, runs and stops; null otherwise. */
  zorbPluginContext * getPluginContext() const { return m_Context.get(); }
  /** Its extensions from plugin.xml (none when it has no plugin.xml). */
  QList<sylv::Extension::Pointer> getExtensions() const { return m_Extensions; }

  /** The Qt resource path of a file of the plug-in: ":/<symbolic name>/<path>". */
  QString getResourcePath(const QString & path) const;
  /** A resource's bytes; empty when it does not exist. */
  QByteArray getResource(const QString & path) const;

private:
  friend class zorbPluginFramework;
  zorbPlugin(long id, const QString & location, const QJsonObject & metaData, const zorbPluginManifest & manifest,
             const QList<sylv::Extension::Pointer> & extensions, std::unique_ptr<QPluginLoader> loader);

  long m_Id;
  QString m_Location;
  QJsonObject m_MetaData;
  zorbPluginManifest m_Manifest;
  QList<sylv::Extension::Pointer> m_Extensions;
  std::unique_ptr<QPluginLoader> m_Loader;
  State m_State = INSTALLED;
  std::unique_ptr<zorbPluginContext> m_Context;
  zorbPluginActivator * m_Activator = nullptr;
};

#endif
