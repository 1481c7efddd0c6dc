/*
 * Groups the reconstructions below its parent under a fixed path step. The constructor sets the id
 * and the label, from which resourceUri() and name() get their results. fetchImpl() lists the
 * folder's own path and adds what it finds as children.
 */
#include "zorbXnatReconstructionFolder.h"

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatListing.h"
#include "zorbXnatObjectPrivate.h"
#include "zorbXnatPathSegment.h"

#include <QDebug>

class zorbXnatReconstructionFolderPrivate : public zorbXnatObjectPrivate
{
};

zorbXnatReconstructionFolder::zorbXnatReconstructionFolder(zorbXnatObject * parent)
  : zorbXnatObject(*new zorbXnatReconstructionFolderPrivate, parent)
{
  // This becomes the path step and must match the server's spelling; the label set next is for
  // display and changes no path.
  setId(QStringLiteral("reconstructions"));
  setProperty(LABEL, QStringLiteral("Reconstructions"));
}

zorbXnatReconstructionFolder::zorbXnatReconstructionFolder(const zorbXnatReconstructionFolder & other)
  : zorbXnatObject(other)
{
}

zorbXnatReconstructionFolder::~zorbXnatReconstructionFolder() = default;

QString zorbXnatReconstructionFolder::resourceUri() const
{
  return zorbXnatPathSegment::below(parent(), QStringLiteral("/"), id(), "folder");
}

QString zorbXnatReconstructionFolder::name() const
{
  return label();
}

QString zorbXnatReconstructionFolder::label() const
{
  return property(LABEL);
}

void zorbXnatReconstructionFolder::fetchImpl()
{
  const QList<zorbXnatObject *> reconstructions = zorbXnatListing::members(requireSession(), resourceUri(),
                                                                           zorbXnatDefaultSchemaTypes::XSI_RECONSTRUCTION);
  addAll(reconstructions);
}

void zorbXnatReconstructionFolder::downloadImpl(const QString & fileName)
{
  qDebug() << "zorbXnatReconstructionFolder::downloadImpl(const QString& filename) not yet tested";
  // "ALL" takes the place of a single id, so one zip covers the files of the folder's
  // reconstructions.
  zorbXnatListing::downloadZip(requireSession(), fileName, resourceUri() + QStringLiteral("/ALL/resources/files"));
}
