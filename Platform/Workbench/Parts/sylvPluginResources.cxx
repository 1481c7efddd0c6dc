/*
 * Maps a path from plugin.xml to a Qt resource path and loads the icon there if the file exists.
 */
#include "sylvPluginResources.h"

#include <QFile>

namespace sylv
{

QString PluginResources::Path(const QString & pluginId, const QString & path)
{
  if (path.isEmpty())
  {
    return QString();
  }
  if (path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1Char('/')))
  {
    return path;
  }
  // Plug-in "a.b" with "icons/x.png" gives ":/a.b/icons/x.png".
  return QStringLiteral(":/") + pluginId + QLatin1Char('/') + path;
}

QIcon PluginResources::Icon(const QString & pluginId, const QString & path)
{
  const QString file = Path(pluginId, path);
  return file.isEmpty() || !QFile::exists(file) ? QIcon() : QIcon(file);
}

} // namespace sylv
