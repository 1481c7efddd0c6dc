#include "zorbXnatReconstruction.h"

#include "zorbXnatException.h"

zorbXnatReconstruction::zorbXnatReconstruction(zorbXnatObject * parent, const QString & schemaType)
  : zorbXnatObject(parent, schemaType)
{
}

zorbXnatReconstruction::zorbXnatReconstruction(const zorbXnatReconstruction & other)
  : zorbXnatObject(other)
{
}

zorbXnatReconstruction::~zorbXnatReconstruction() = default;

QString zorbXnatReconstruction::resourceUri() const
{
  const QString parentUri = parent() ? parent()->resourceUri() : QString();
  return QStringLiteral("%1/%2").arg(parentUri, id());
}

void zorbXnatReconstruction::fetchImpl()
{
  throw zorbXnatException(QStringLiteral("Listing the children of a reconstruction is not available yet."));
}

void zorbXnatReconstruction::downloadImpl(const QString &)
{
  throw zorbXnatException(QStringLiteral("Downloading a reconstruction is not available yet."));
}
