/*
 * Gives a library its identity, the context it owns, and access to its Qt resources by relative
 * path.
 */
#include "nubModule.h"

#include "nubModuleContext.h"

#include <QFile>

namespace nub
{

Module::Module(const QString & name, long id)
  : m_Name(name)
  , m_Id(id)
  , m_Context(new ModuleContext(this))
{
}

// Defined here because destroying the context needs its complete type.
Module::~Module() = default;

QString Module::GetResourcePath(const QString & path) const
{
  QString relative = path;
  // Strips all leading slashes: for module "m", "//a.png" gives ":/m/a.png".
  while (relative.startsWith(QLatin1Char('/')))
  {
    relative.remove(0, 1);
  }
  return QStringLiteral(":/") + m_Name + QLatin1Char('/') + relative;
}

bool Module::HasResource(const QString & path) const
{
  return QFile::exists(GetResourcePath(path));
}

QByteArray Module::GetResource(const QString & path) const
{
  QFile file(GetResourcePath(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace nub
