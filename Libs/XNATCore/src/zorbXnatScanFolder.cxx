/*
 * Groups the scans of its parent under the fixed path step "scans". fetchImpl() lists them, fills
 * in missing labels and then adds them as children. Downloading asks for the files of the scans in
 * one zip.
 */
#include "zorbXnatScanFolder.h"

#include "zorbXnatListing.h"
#include "zorbXnatObjectPrivate.h"
#include "zorbXnatPathSegment.h"
#include "zorbXnatScan.h"

class zorbXnatScanFolderPrivate : public zorbXnatObjectPrivate
{
};

zorbXnatScanFolder::zorbXnatScanFolder(zorbXnatObject * parent)
  : zorbXnatObject(*new zorbXnatScanFolderPrivate, parent)
{
  setId(QStringLiteral("scans"));
  setProperty(LABEL, QStringLiteral("Scans"));
}

zorbXnatScanFolder::zorbXnatScanFolder(const zorbXnatScanFolder & other)
  : zorbXnatObject(other)
{
}

zorbXnatScanFolder::~zorbXnatScanFolder() = default;

QString zorbXnatScanFolder::resourceUri() const
{
  return zorbXnatPathSegment::below(parent(), QStringLiteral("/"), id(), "folder");
}

QString zorbXnatScanFolder::name() const
{
  return label();
}

QString zorbXnatScanFolder::label() const
{
  return property(LABEL);
}

void zorbXnatScanFolder::fetchImpl()
{
  const QList<zorbXnatObject *> scans = zorbXnatListing::members(requireSession(), resourceUri(),
                                                                 zorbXnatDefaultSchemaTypes::XSI_SCAN);
  for (zorbXnatObject * scan : scans)
  {
    // A scan without label shows its series description.
    const QString label = scan->property(LABEL);
    // An empty label with the description "T1 axial" becomes "T1 axial". A scan's path is made
    // from its id, so this changes no address.
    scan->setProperty(LABEL, label.isEmpty() ? scan->property(zorbXnatScan::SERIES_DESCRIPTION) : label);
  }
  // Added last, so that the scans join the tree with their final labels.
  addAll(scans);
}

void zorbXnatScanFolder::downloadImpl(const QString & fileName)
{
  zorbXnatListing::downloadZip(requireSession(), fileName, resourceUri() + QStringLiteral("/ALL/files"));
}
