/*
 * Represents an experiment whose label and acquisition details are kept as properties, each under
 * a fixed key that its getter and setter share. `resourceUri` builds the address on that of the
 * parent, and `fetchImpl` lists scans, reconstructions and assessors below it. Each of these
 * listings serves only to decide whether the matching folder object is added. The experiment's own
 * resources are fetched last.
 */
#include "zorbXnatExperiment.h"

#include "zorbException.h"
#include "zorbXnatAssessorFolder.h"
#include "zorbXnatObjectPrivate.h"
#include "zorbXnatPathSegment.h"
#include "zorbXnatReconstructionFolder.h"
#include "zorbXnatScanFolder.h"
#include "zorbXnatSession.h"

#include <QDebug>

// Adds no fields: what is particular to an experiment lives in the properties.
class zorbXnatExperimentPrivate : public zorbXnatObjectPrivate
{
};

const QString zorbXnatExperiment::DATE_OF_ACQUISITION = QStringLiteral("date");
const QString zorbXnatExperiment::TIME_OF_ACQUISITION = QStringLiteral("time");
const QString zorbXnatExperiment::SCANNER_TYPE = QStringLiteral("scanner");
const QString zorbXnatExperiment::IMAGE_MODALITY = QStringLiteral("modality");

namespace
{
/** Whether the listing below `path` holds anything. A failing listing is logged as a warning and
 *  counts as empty, so that the other folders still show. */
bool listsSomething(zorbXnatSession * owner, const QString & path, const QString & schemaType)
{
  const QUuid queryId = owner->httpGet(path);
  try
  {
    const QList<zorbXnatObject *> members = owner->httpResults(queryId, schemaType);
    // The objects have no other owner and were made only to see whether there are any, so they are
    // freed here. The list keeps its now dangling pointers, which is enough for `isEmpty` but
    // forbids using the members afterwards.
    qDeleteAll(members);
    return !members.isEmpty();
  }
  catch (const zorbException & failure)
  {
    qWarning().noquote() << failure.what();
    return false;
  }
}
} // namespace

zorbXnatExperiment::zorbXnatExperiment(zorbXnatObject * parent, const QString & schemaType)
  : zorbXnatObject(*new zorbXnatExperimentPrivate, parent, schemaType)
{
}

zorbXnatExperiment::zorbXnatExperiment(const zorbXnatExperiment & other)
  : zorbXnatObject(other)
{
}

zorbXnatExperiment::~zorbXnatExperiment() = default;

QString zorbXnatExperiment::resourceUri() const
{
  // The id wins when both are set: with id "E1" and label "Visit 2" the step is made from "E1".
  // The label is used only while the id is empty.
  const QString idOrLabel = id().isEmpty() ? property(LABEL) : id();
  return zorbXnatPathSegment::below(parent(), QStringLiteral("/experiments/"), idOrLabel, "experiment");
}

// Name and label are one property, so `setName` also changes what `label` returns, and the
// reverse.
QString zorbXnatExperiment::name() const
{
  return property(LABEL);
}

void zorbXnatExperiment::setName(const QString & name)
{
  setProperty(LABEL, name);
}

QString zorbXnatExperiment::label() const
{
  return property(LABEL);
}

void zorbXnatExperiment::setLabel(const QString & label)
{
  setProperty(LABEL, label);
}

QString zorbXnatExperiment::dateOfAcquisition() const
{
  return property(DATE_OF_ACQUISITION);
}

void zorbXnatExperiment::setDateOfAcquisition(const QString & date)
{
  setProperty(DATE_OF_ACQUISITION, date);
}

QString zorbXnatExperiment::timeOfAcquisition() const
{
  return property(TIME_OF_ACQUISITION);
}

void zorbXnatExperiment::setTimeOfAcquisition(const QString & time)
{
  setProperty(TIME_OF_ACQUISITION, time);
}

QString zorbXnatExperiment::scannerType() const
{
  return property(SCANNER_TYPE);
}

void zorbXnatExperiment::setScannerType(const QString & scanner)
{
  setProperty(SCANNER_TYPE, scanner);
}

QString zorbXnatExperiment::imageModality() const
{
  return property(IMAGE_MODALITY);
}

void zorbXnatExperiment::setImageModality(const QString & modality)
{
  setProperty(IMAGE_MODALITY, modality);
}

void zorbXnatExperiment::fetchImpl()
{
  zorbXnatSession * owner = requireSession();
  const QString path = resourceUri();
  if (listsSomething(owner, path + QStringLiteral("/scans"), zorbXnatDefaultSchemaTypes::XSI_SCAN))
  {
    // The folder gets none of the scans just listed, since `listsSomething` has already deleted
    // them.
    add(new zorbXnatScanFolder());
  }
  if (listsSomething(owner, path + QStringLiteral("/reconstructions"), zorbXnatDefaultSchemaTypes::XSI_RECONSTRUCTION))
  {
    add(new zorbXnatReconstructionFolder());
  }
  if (listsSomething(owner, path + QStringLiteral("/assessors"), zorbXnatDefaultSchemaTypes::XSI_ASSESSOR))
  {
    add(new zorbXnatAssessorFolder());
  }
  // Runs whatever the three listings gave, so an experiment without any folder still gets its
  // resources.
  fetchResources(QStringLiteral("/resources"));
}

void zorbXnatExperiment::downloadImpl(const QString &)
{
  qDebug() << "zorbXnatExperiment::downloadImpl(const QString& filename) not yet implemented or not available by "
              "REST API";
}
