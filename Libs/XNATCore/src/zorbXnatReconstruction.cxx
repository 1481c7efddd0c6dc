/*
 * Stands for one reconstruction, whose path is the parent's path plus its id. fetchImpl() turns
 * the list below "/files" into child objects, and downloadImpl() requests that same path as a zip.
 * Both need a session.
 */
#include "zorbXnatReconstruction.h"

#include "zorbXnatListing.h"
#include "zorbXnatObjectPrivate.h"
#include "zorbXnatPathSegment.h"

#include <QDebug>

class zorbXnatReconstructionPrivate : public zorbXnatObjectPrivate
{
};

zorbXnatReconstruction::zorbXnatReconstruction(zorbXnatObject * parent, const QString & schemaType)
  : zorbXnatObject(*new zorbXnatReconstructionPrivate, parent, schemaType)
{
}

zorbXnatReconstruction::zorbXnatReconstruction(const zorbXnatReconstruction & other)
  : zorbXnatObject(other)
{
}

zorbXnatReconstruction::~zorbXnatReconstruction() = default;

QString zorbXnatReconstruction::resourceUri() const
{
  return zorbXnatPathSegment::below(parent(), QStringLiteral("/"), id(), "reconstruction");
}

void zorbXnatReconstruction::fetchImpl()
{
  const QList<zorbXnatObject *> files = zorbXnatListing::members(requireSession(), resourceUri() + QStringLiteral("/files"),
                                                                 zorbXnatDefaultSchemaTypes::XSI_FILE);
  addAll(files);
}

void zorbXnatReconstruction::downloadImpl(const QString & fileName)
{
  qDebug() << "zorbXnatReconstruction::downloadImpl(const QString& filename) not yet tested";
  // An id that cannot be a path step throws from resourceUri() while the arguments are built, so
  // no download starts.
  zorbXnatListing::downloadZip(requireSession(), fileName, resourceUri() + QStringLiteral("/files"));
}
