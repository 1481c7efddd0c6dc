/*
 * Finds outside programs by name in an ordered list of folders and words their command lines for
 * display. The override list is shared by the whole process and replaces the normal folders while
 * it is not empty.
 */
#include "orvaOutsideProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace orva
{
namespace
{

QStringList & OverriddenFolders()
{
  static QStringList folders;
  return folders;
}

} // namespace

QString ExecutableName(const QString & name)
{
#ifdef Q_OS_WIN
  return name + ".exe";
#else
  return name;
#endif
}

QStringList OutsideProgramFolders()
{
  if (!OverriddenFolders().isEmpty())
  {
    return OverriddenFolders();
  }
  QStringList folders;
  // applicationDirPath needs an application object; without one only PATH is searched.
  if (QCoreApplication::instance())
  {
    folders << QCoreApplication::applicationDirPath();
  }
  const QString path = QProcessEnvironment::systemEnvironment().value("PATH");
  for (const QString & entry : path.split(QDir::listSeparator(), Qt::SkipEmptyParts))
  {
    // For "/usr/bin::bin" on Linux, the empty part is already gone and "bin" fails here, leaving
    // /usr/bin.
    if (QDir::isAbsolutePath(entry))
    {
      folders << entry;
    }
  }
  return folders;
}

void OverrideOutsideProgramFolders(const QStringList & folders)
{
  OverriddenFolders() = folders;
}

QString FindOutsideProgram(const QString & name)
{
  const QString fileName = ExecutableName(name);
  // `name` is tested because on Windows an empty one has already become ".exe"; a separator could
  // lead out of the searched folders.
  if (name.isEmpty() || fileName.contains('/') || fileName.contains('\\'))
  {
    return QString();
  }
  for (const QString & folder : OutsideProgramFolders())
  {
    const QFileInfo candidate(QDir(folder), fileName);
    if (candidate.isFile() && candidate.isExecutable())
    {
      return candidate.absoluteFilePath();
    }
  }
  return QString();
}

QString CommandLineText(const QString & name, const QStringList & arguments)
{
  return (QStringList() << ExecutableName(name) << arguments).join(' ');
}

bool WrittenSince(const QString & path, const QDateTime & since)
{
  const QFileInfo info(path);
  // With `since` at 10:00:05, a file dated 10:00:04 still counts and one dated 10:00:03 does not.
  return info.isFile() && info.lastModified() >= since.addSecs(-1);
}

} // namespace orva
