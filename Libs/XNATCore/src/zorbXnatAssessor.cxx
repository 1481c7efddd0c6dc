#include "zorbXnatAssessor.h"

#include "zorbXnatListing.h"
#include "zorbXnatObjectPrivate.h"
#include "zorbXnatPathSegment.h"

#include <QDebug>

class zorbXnatAssessorPrivate : public zorbXnatObjectPrivate
{
};

zorbXnatAssessor::zorbXnatAssessor(zorbXnatObject * parent, const QString & schemaType)
  : zorbXnatObject(*new zorbXnatAssessorPrivate, parent, schemaType)
{
}

zorbXnatAssessor::zorbXnatAssessor(const zorbXnatAssessor & other)
  : zorbXnatObject(other)
{
}

zorbXnatAssessor::~zorbXnatAssessor() = default;

QString zorbXnatAssessor::resourceUri() const
{
  return zorbXnatPathSegment::below(parent(), QStringLiteral("/"), id(), "assessor");
}

void zorbXnatAssessor::fetchImpl()
{
  // One resource folder: a second one, for the output resources, would only take its place (both
  // have the id "resources" and list the path below the assessor's).
  fetchResources(QStringLiteral("/resources"));
}

void zorbXnatAssessor::downloadImpl(const QString & fileName)
{
  qDebug() << "zorbXnatAssessor::downloadImpl(const QString& filename) not yet tested";
  zorbXnatListing::downloadZip(requireSession(), fileName, resourceUri() + QStringLiteral("/files"));
}
