#include "zorbXnatScan.h"

#include "zorbXnatException.h"

const QString zorbXnatScan::QUALITY = QStringLiteral("quality");
const QString zorbXnatScan::SERIES_DESCRIPTION = QStringLiteral("series_description");
const QString zorbXnatScan::TYPE = QStringLiteral("type");

zorbXnatScan::zorbXnatScan(zorbXnatObject * parent, const QString & schemaType)
  : zorbXnatObject(parent, schemaType)
{
}

zorbXnatScan::zorbXnatScan(const zorbXnatScan & other)
  : zorbXnatObject(other)
{
}

zorbXnatScan::~zorbXnatScan() = default;

QString zorbXnatScan::resourceUri() const
{
  const QString parentUri = parent() ? parent()->resourceUri() : QString();
  return QStringLiteral("%1/%2/resources").arg(parentUri, id());
}

void zorbXnatScan::fetchImpl()
{
  throw zorbXnatException(QStringLiteral("Listing the children of a scan is not available yet."));
}

void zorbXnatScan::downloadImpl(const QString &)
{
  throw zorbXnatException(QStringLiteral("Downloading a scan is not available yet."));
}
