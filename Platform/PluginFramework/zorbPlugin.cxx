/*
 * Builds the object for one found plug-in and reads files compiled into its library, by turning a
 * path into a Qt resource path under its symbolic name.
 */
#include "zorbPlugin.h"

#include "zorbPluginContext.h"

#include <QFile>
#include <QPluginLoader>

zorbPlugin::zorbPlugin(long id, const QString & location, const QJsonObject & metaData, const zorbPluginManifest & manifest,
                       const QList<sylv::Extension::Pointer> & extensions, std::unique_ptr<QPluginLoader> loader)
  : m_Id(id)
  , m_Location(location)
  , m_MetaData(metaData)
  , m_Manifest(manifest)
  , m_Extensions(extensions)
  , m_Loader(std::move(loader))
{
}

// The library stays loaded: objects and registrations of it may still be referenced elsewhere.
zorbPlugin::~zorbPlugin() = default;

QString zorbPlugin::getResourcePath(const QString & path) const
{
  QString relative = path;
  // "/plugin.xml" and "plugin.xml" name the same resource, for base
  // ":/org.tarvic.fixture.base/plugin.xml".
  while (relative.startsWith(QLatin1Char('/')))
  {
    relative.remove(0, 1);
  }
  return QStringLiteral(":/") + getSymbolicName() + QLatin1Char('/') + relative;
}

QByteArray zorbPlugin::getResource(const QString & path) const
{
  QFile file(getResourcePath(path));
  // An empty resource and a missing one look the same to the caller.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
