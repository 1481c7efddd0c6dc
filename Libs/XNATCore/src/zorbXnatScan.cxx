/*
 * Stands for one scan, with its quality, description and type kept as text properties. Its path
 * leads to the list of its resources, and both fetchImpl() and downloadImpl() build on that.
 */
#include "zorbXnatScan.h"

#include "zorbXnatListing.h"
#include "zorbXnatObjectPrivate.h"
#include "zorbXnatPathSegment.h"

class zorbXnatScanPrivate : public zorbXnatObjectPrivate
{
};

const QString zorbXnatScan::QUALITY = QStringLiteral("quality");
// zorbXnatScanFolder reads this key too, for scans without a label.
const QString zorbXnatScan::SERIES_DESCRIPTION = QStringLiteral("series_description");
const QString zorbXnatScan::TYPE = QStringLiteral("type");

zorbXnatScan::zorbXnatScan(zorbXnatObject * parent, const QString & schemaType)
  : zorbXnatObject(*new zorbXnatScanPrivate, parent, schemaType)
{
}

zorbXnatScan::zorbXnatScan(const zorbXnatScan & other)
  : zorbXnatObject(other)
{
}

zorbXnatScan::~zorbXnatScan() = default;

QString zorbXnatScan::resourceUri() const
{
  // With id "3" the path is the parent's plus "/3/resources". A resource below the scan then adds
  // just "/" and its own step.
  return zorbXnatPathSegment::below(parent(), QStringLiteral("/"), id(), "scan") + QStringLiteral("/resources");
}

QString zorbXnatScan::quality() const
{
  return property(QUALITY);
}

void zorbXnatScan::setQuality(const QString & quality)
{
  setProperty(QUALITY, quality);
}

QString zorbXnatScan::seriesDescription() const
{
  return property(SERIES_DESCRIPTION);
}

void zorbXnatScan::setSeriesDescription(const QString & description)
{
  setProperty(SERIES_DESCRIPTION, description);
}

QString zorbXnatScan::type() const
{
  return property(TYPE);
}

void zorbXnatScan::setType(const QString & type)
{
  setProperty(TYPE, type);
}

void zorbXnatScan::fetchImpl()
{
  // No suffix is needed, since the path is the list of resources already.
  zorbXnatListing::addNamed(this, zorbXnatListing::members(requireSession(), resourceUri(),
                                                           zorbXnatDefaultSchemaTypes::XSI_RESOURCE));
}

void zorbXnatScan::downloadImpl(const QString & fileName)
{
  zorbXnatListing::downloadZip(requireSession(), fileName, resourceUri() + QStringLiteral("/files"));
}
