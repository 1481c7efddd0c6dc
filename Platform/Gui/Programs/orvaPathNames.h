#ifndef orvaPathNames_h
#define orvaPathNames_h

#include <QString>

namespace orva
{

/** Whether a name from the data (a node name, a label, a list entry, a name from a server) may
 *  become one file or folder name. Returns an empty text when it may, otherwise the reason:
 *  empty names, "." and "..", and names holding "/", "\", ":" or control characters are refused. */
QString CheckPathName(const QString & name);

/** Whether `path` lies inside `folder` once both are made absolute and "." and ".." are resolved
 *  (symbolic links of existing parts included). */
bool IsInsideFolder(const QString & folder, const QString & path);

} // namespace orva

#endif
