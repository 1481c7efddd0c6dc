#include "zorbXnatProject.h"

#include "zorbXnatException.h"

const QString zorbXnatProject::DESCRIPTION = QStringLiteral("description");
const QString zorbXnatProject::PI_FIRSTNAME = QStringLiteral("pi_firstname");
const QString zorbXnatProject::PI_LASTNAME = QStringLiteral("pi_lastname");
const QString zorbXnatProject::SECONDARY_ID = QStringLiteral("secondary_ID");

zorbXnatProject::zorbXnatProject(zorbXnatObject * parent, const QString & schemaType)
  : zorbXnatObject(parent, schemaType)
{
}

zorbXnatProject::zorbXnatProject(const zorbXnatProject & other)
  : zorbXnatObject(other)
{
}

zorbXnatProject::~zorbXnatProject() = default;

QString zorbXnatProject::resourceUri() const
{
  const QString parentUri = parent() ? parent()->resourceUri() : QString();
  return QStringLiteral("%1/data/archive/projects/%2").arg(parentUri, id());
}

QString zorbXnatProject::childDataType() const
{
  return QStringLiteral("Subjects");
}

void zorbXnatProject::fetchImpl()
{
  throw zorbXnatException(QStringLiteral("Listing the children of a project is not available yet."));
}

void zorbXnatProject::downloadImpl(const QString &)
{
  throw zorbXnatException(QStringLiteral("Downloading a project is not available yet."));
}
