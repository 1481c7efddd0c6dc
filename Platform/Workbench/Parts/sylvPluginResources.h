#ifndef sylvPluginResources_h
#define sylvPluginResources_h

#include <QIcon>
#include <QString>

namespace sylv
{

/** Resources of a contributing plug-in, named in plugin.xml relative to its resource folder. */
class PluginResources
{
public:
  /** ":/<plug-in>/<path>" for a relative path; a path that already starts with ":" or "/" as it
   *  is; null for an empty path. */
  static QString Path(const QString & pluginId, const QString & path);
  /** The icon at Path; an empty icon when there is none. */
  static QIcon Icon(const QString & pluginId, const QString & path);
};

} // namespace sylv

#endif
