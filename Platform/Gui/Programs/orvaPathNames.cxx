/*
 * Checks names and paths for use in the file system: one function looks at the characters of a
 * single name, the other compares two resolved paths. The name check works on the text alone,
 * while the path check asks the disk which parts exist.
 */
#include "orvaPathNames.h"

#include <QDir>
#include <QFileInfo>

namespace orva
{
namespace
{

/** The absolute, clean form of a path whose last parts may not exist yet. */
QString ResolvedPath(const QString & path)
{
  QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
  QStringList missing;
  // Qt gives an empty canonical path for something that does not exist, so missing parts are set
  // aside first: with only /data present, /data/a/b.txt resolves /data and then gets "a" and
  // "b.txt" back in that order.
  while (!info.exists() && !info.isRoot() && info.absolutePath() != info.absoluteFilePath())
  {
    missing.prepend(info.fileName());
    info = QFileInfo(info.absolutePath());
  }
  QString existing = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
  for (const QString & part : missing)
  {
    existing += "/" + part;
  }
  return QDir::cleanPath(existing);
}

} // namespace

QString CheckPathName(const QString & name)
{
  if (name.isEmpty())
  {
    return "the name is empty";
  }
  if (name == "." || name == "..")
  {
    return "the name \"" + name + "\" names a folder itself";
  }
  for (const QChar c : name)
  {
    if (c == '/' || c == '\\' || c == ':')
    {
      return "the name \"" + name + "\" holds the separator \"" + QString(c) + "\"";
    }
    if (c.category() == QChar::Other_Control)
    {
      return "the name \"" + name.toHtmlEscaped() + "\" holds a control character";
    }
  }
  return QString();
}

bool IsInsideFolder(const QString & folder, const QString & path)
{
  const QString base = ResolvedPath(folder);
  const QString target = ResolvedPath(path);
  // The closing slash keeps /data/ab from counting as inside /data/a; the folder itself does not
  // count as inside either.
  return target.startsWith(base.endsWith('/') ? base : base + "/");
}

} // namespace orva
