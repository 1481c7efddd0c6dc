#include "zorbXnatAssessor.h"

#include "zorbXnatException.h"

zorbXnatAssessor::zorbXnatAssessor(zorbXnatObject * parent, const QString & schemaType)
  : zorbXnatObject(parent, schemaType)
{
}

zorbXnatAssessor::zorbXnatAssessor(const zorbXnatAssessor & other)
  : zorbXnatObject(other)
{
}

zorbXnatAssessor::~zorbXnatAssessor() = default;

QString zorbXnatAssessor::resourceUri() const
{
  const QString parentUri = parent() ? parent()->resourceUri() : QString();
  return QStringLiteral("%1/%2").arg(parentUri, id());
}

void zorbXnatAssessor::fetchImpl()
{
  throw zorbXnatException(QStringLiteral("Listing the children of a assessor is not available yet."));
}

void zorbXnatAssessor::downloadImpl(const QString &)
{
  throw zorbXnatException(QStringLiteral("Downloading a assessor is not available yet."));
}
