/*
 * Groups the assessors under one parent object as a folder with a fixed id and label. Fetching
 * lists the members at the folder's path and adds them, and downloading asks for one zip below
 * that same path.
 */
#include "zorbXnatAssessorFolder.h"

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatListing.h"
#include "zorbXnatObjectPrivate.h"
#include "zorbXnatPathSegment.h"

class zorbXnatAssessorFolderPrivate : public zorbXnatObjectPrivate
{
};

zorbXnatAssessorFolder::zorbXnatAssessorFolder(zorbXnatObject * parent)
  : zorbXnatObject(*new zorbXnatAssessorFolderPrivate, parent)
{
  // The id goes into `resourceUri`, on which both the listing and the download path are built, so
  // changing it redirects both.
  setId(QStringLiteral("assessors"));
  setProperty(LABEL, QStringLiteral("Assessments"));
}

zorbXnatAssessorFolder::zorbXnatAssessorFolder(const zorbXnatAssessorFolder & other)
  : zorbXnatObject(other)
{
}

zorbXnatAssessorFolder::~zorbXnatAssessorFolder() = default;

QString zorbXnatAssessorFolder::resourceUri() const
{
  return zorbXnatPathSegment::below(parent(), QStringLiteral("/"), id(), "folder");
}

QString zorbXnatAssessorFolder::name() const
{
  return label();
}

QString zorbXnatAssessorFolder::label() const
{
  return property(LABEL);
}

void zorbXnatAssessorFolder::fetchImpl()
{
  const QList<zorbXnatObject *> assessors = zorbXnatListing::members(requireSession(), resourceUri(),
                                                                     zorbXnatDefaultSchemaTypes::XSI_ASSESSOR);
  addAll(assessors);
}

void zorbXnatAssessorFolder::downloadImpl(const QString & fileName)
{
  // "ALL" stands where a single assessor's id would, so the request covers the files of all the
  // assessors.
  zorbXnatListing::downloadZip(requireSession(), fileName, resourceUri() + QStringLiteral("/ALL/resources/files"));
}
