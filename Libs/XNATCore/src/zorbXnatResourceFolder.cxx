/*
 * Groups the resources of its parent under the fixed path step "resources". The constructor sets
 * that id and a label for display, and name() returns the label. fetchImpl() lists the folder's
 * path and passes the resources found to addNamed().
 */
#include "zorbXnatResourceFolder.h"

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatListing.h"
#include "zorbXnatObjectPrivate.h"
#include "zorbXnatPathSegment.h"

class zorbXnatResourceFolderPrivate : public zorbXnatObjectPrivate
{
};

zorbXnatResourceFolder::zorbXnatResourceFolder(zorbXnatObject * parent)
  : zorbXnatObject(*new zorbXnatResourceFolderPrivate, parent)
{
  setId(QStringLiteral("resources"));
  setProperty(LABEL, QStringLiteral("Resources"));
}

zorbXnatResourceFolder::zorbXnatResourceFolder(const zorbXnatResourceFolder & other)
  : zorbXnatObject(other)
{
}

zorbXnatResourceFolder::~zorbXnatResourceFolder() = default;

QString zorbXnatResourceFolder::resourceUri() const
{
  return zorbXnatPathSegment::below(parent(), QStringLiteral("/"), id(), "folder");
}

QString zorbXnatResourceFolder::name() const
{
  return label();
}

QString zorbXnatResourceFolder::label() const
{
  return property(LABEL);
}

void zorbXnatResourceFolder::fetchImpl()
{
  zorbXnatListing::addNamed(this, zorbXnatListing::members(requireSession(), resourceUri(),
                                                           zorbXnatDefaultSchemaTypes::XSI_RESOURCE));
}

void zorbXnatResourceFolder::downloadImpl(const QString & fileName)
{
  // "ALL" replaces a single resource's label, so one zip holds the files of the folder's
  // resources.
  zorbXnatListing::downloadZip(requireSession(), fileName, resourceUri() + QStringLiteral("/ALL/files"));
}

// Does nothing, so a save that reaches the folder sends no request for it.
void zorbXnatResourceFolder::saveImpl(bool) {}
