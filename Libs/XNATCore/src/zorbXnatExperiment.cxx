#include "zorbXnatExperiment.h"

#include "zorbXnatException.h"

const QString zorbXnatExperiment::DATE_OF_ACQUISITION = QStringLiteral("date");
const QString zorbXnatExperiment::TIME_OF_ACQUISITION = QStringLiteral("time");
const QString zorbXnatExperiment::SCANNER_TYPE = QStringLiteral("scanner");
const QString zorbXnatExperiment::IMAGE_MODALITY = QStringLiteral("modality");

zorbXnatExperiment::zorbXnatExperiment(zorbXnatObject * parent, const QString & schemaType)
  : zorbXnatObject(parent, schemaType)
{
}

zorbXnatExperiment::zorbXnatExperiment(const zorbXnatExperiment & other)
  : zorbXnatObject(other)
{
}

zorbXnatExperiment::~zorbXnatExperiment() = default;

QString zorbXnatExperiment::resourceUri() const
{
  const QString parentUri = parent() ? parent()->resourceUri() : QString();
  const QString idOrLabel = id().isEmpty() ? property(LABEL) : id();
  return QStringLiteral("%1/experiments/%2").arg(parentUri, idOrLabel);
}

QString zorbXnatExperiment::name() const
{
  return property(LABEL);
}

void zorbXnatExperiment::setName(const QString & name)
{
  setProperty(LABEL, name);
}

void zorbXnatExperiment::fetchImpl()
{
  throw zorbXnatException(QStringLiteral("Listing the children of a experiment is not available yet."));
}

void zorbXnatExperiment::downloadImpl(const QString &)
{
  throw zorbXnatException(QStringLiteral("Downloading a experiment is not available yet."));
}
