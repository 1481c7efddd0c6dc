/*
 * Creates a new directory with a unique name below the work directory, or the current one if none
 * is set.
 */
#include "zorbXnatSettings.h"

#include <QDir>
#include <QUuid>

zorbXnatSettings::zorbXnatSettings() = default;

zorbXnatSettings::~zorbXnatSettings() = default;

QString zorbXnatSettings::workSubdirectory() const
{
  QDir directory = QDir::current();
  const QString work = workDirectory();
  if (!work.isEmpty())
  {
    directory.setPath(work);
  }
  const QString name = QUuid::createUuid().toString();
  // mkdir makes one level only, so a missing work directory gives an empty result.
  if (!directory.mkdir(name))
  {
    return QString();
  }
  return directory.absoluteFilePath(name);
}
