/*
 * Represents a subject and lists its experiments from the server. Most of its values are entries
 * of the property map under the keys defined here, while the insert date and user are fields of
 * the private class with accessors of their own. A fetch makes two listings of the same
 * experiments path, told apart by the schema type they filter for, and adds their objects to the
 * subject together before it fetches the resources. All these requests need a session and start
 * from resourceUri.
 */
#include "zorbXnatSubject.h"

#include "zorbXnatExperiment.h"
#include "zorbXnatListing.h"
#include "zorbXnatObjectPrivate.h"
#include "zorbXnatPathSegment.h"
#include "zorbXnatSession.h"

#include <QDebug>
#include <QStringList>

// Holds the two values that bypass the property map, so code that walks the properties does not
// meet them.
class zorbXnatSubjectPrivate : public zorbXnatObjectPrivate
{
public:
  QString InsertDate;
  QString InsertUser;
};

const QString zorbXnatSubject::DATE_OF_BIRTH = QStringLiteral("dob");
const QString zorbXnatSubject::GENDER = QStringLiteral("gender");
const QString zorbXnatSubject::HANDEDNESS = QStringLiteral("handedness");
const QString zorbXnatSubject::HEIGHT = QStringLiteral("height");
// This key and INSERT_USER serve as column names in the experiment listings; the subject's own
// insert values are not stored under them.
const QString zorbXnatSubject::INSERT_DATE = QStringLiteral("insert_date");
const QString zorbXnatSubject::INSERT_USER = QStringLiteral("insert_user");
const QString zorbXnatSubject::PROJECT_ID = QStringLiteral("project");
const QString zorbXnatSubject::WEIGHT = QStringLiteral("weight");

namespace
{
/** The experiments of one listing below `path`, filtered by schema type, addressed by their labels. */
QList<zorbXnatObject *> listExperiments(zorbXnatSession * owner, const QString & path, const QStringList & columns,
                                        const QString & schemaType)
{
  // The columns travel as one comma-separated value, such as "insert_date,insert_user", so a
  // column name must not contain a comma.
  const zorbXnatSession::Parameters parameters = { { QStringLiteral("columns"), columns.join(QLatin1Char(',')) },
                                                   { zorbXnatObject::XSI_SCHEMA_TYPE, schemaType } };
  return zorbXnatListing::members(owner, path, zorbXnatDefaultSchemaTypes::XSI_EXPERIMENT, parameters,
                                  zorbXnatListing::addressByLabel);
}

/** The columns that every experiment listing of a subject asks for. */
QStringList experimentColumns()
{
  return { zorbXnatObject::ID,           zorbXnatObject::LABEL,        zorbXnatObject::XSI_SCHEMA_TYPE,
           zorbXnatSubject::INSERT_DATE, zorbXnatSubject::INSERT_USER, zorbXnatObject::URI };
}
} // namespace

zorbXnatSubject::zorbXnatSubject(zorbXnatObject * parent, const QString & schemaType)
  : zorbXnatObject(*new zorbXnatSubjectPrivate, parent, schemaType)
{
}

zorbXnatSubject::zorbXnatSubject(const zorbXnatSubject & other)
  : zorbXnatObject(other)
{
}

zorbXnatSubject::~zorbXnatSubject() = default;

QString zorbXnatSubject::resourceUri() const
{
  // The id wins over the label, so a new label leaves the URI of a subject with an id alone.
  // Without an id, the URI changes with setLabel or setName.
  const QString idOrLabel = id().isEmpty() ? property(LABEL) : id();
  return zorbXnatPathSegment::below(parent(), QStringLiteral("/subjects/"), idOrLabel, "subject");
}

QString zorbXnatSubject::name() const
{
  return property(LABEL);
}

// Name and label are the same property, so either setter changes both.
void zorbXnatSubject::setName(const QString & name)
{
  setProperty(LABEL, name);
}

// The base class does not know the two private fields, so they are cleared here before it resets
// the rest.
void zorbXnatSubject::reset()
{
  Q_D(zorbXnatSubject);
  d->InsertDate.clear();
  d->InsertUser.clear();
  zorbXnatObject::reset();
}

QString zorbXnatSubject::label() const
{
  return property(LABEL);
}

void zorbXnatSubject::setLabel(const QString & label)
{
  setProperty(LABEL, label);
}

QString zorbXnatSubject::dateOfBirth() const
{
  return property(DATE_OF_BIRTH);
}

void zorbXnatSubject::setDateOfBirth(const QString & dateOfBirth)
{
  setProperty(DATE_OF_BIRTH, dateOfBirth);
}

QString zorbXnatSubject::gender() const
{
  return property(GENDER);
}

void zorbXnatSubject::setGender(const QString & gender)
{
  setProperty(GENDER, gender);
}

QString zorbXnatSubject::handedness() const
{
  return property(HANDEDNESS);
}

void zorbXnatSubject::setHandedness(const QString & handedness)
{
  setProperty(HANDEDNESS, handedness);
}

QString zorbXnatSubject::height() const
{
  return property(HEIGHT);
}

void zorbXnatSubject::setHeight(const QString & height)
{
  setProperty(HEIGHT, height);
}

QString zorbXnatSubject::weight() const
{
  return property(WEIGHT);
}

void zorbXnatSubject::setWeight(const QString & weight)
{
  setProperty(WEIGHT, weight);
}

QString zorbXnatSubject::projectID() const
{
  return property(PROJECT_ID);
}

void zorbXnatSubject::setProjectID(const QString & projectId)
{
  setProperty(PROJECT_ID, projectId);
}

// The reference points into the private data: it shows later changes by setInsertDate or reset and
// must not outlive the subject.
const QString & zorbXnatSubject::insertDate() const
{
  Q_D(const zorbXnatSubject);
  return d->InsertDate;
}

void zorbXnatSubject::setInsertDate(const QString & insertDate)
{
  Q_D(zorbXnatSubject);
  d->InsertDate = insertDate;
}

const QString & zorbXnatSubject::insertUser() const
{
  Q_D(const zorbXnatSubject);
  return d->InsertUser;
}

void zorbXnatSubject::setInsertUser(const QString & insertUser)
{
  Q_D(zorbXnatSubject);
  d->InsertUser = insertUser;
}

QList<zorbXnatObject *> zorbXnatSubject::fetchImageSessionData()
{
  // The four extra columns are appended to a fresh list that experimentColumns returns, so the
  // listing of subject variables does not ask for them.
  const QStringList columns = experimentColumns()
                              << zorbXnatExperiment::DATE_OF_ACQUISITION << zorbXnatExperiment::TIME_OF_ACQUISITION
                              << zorbXnatExperiment::SCANNER_TYPE << zorbXnatExperiment::IMAGE_MODALITY;
  return listExperiments(requireSession(), resourceUri() + QStringLiteral("/experiments"), columns,
                         zorbXnatDefaultSchemaTypes::XSI_IMAGE_SESSION_DATA);
}

QList<zorbXnatObject *> zorbXnatSubject::fetchSubjectVariablesData()
{
  return listExperiments(requireSession(), resourceUri() + QStringLiteral("/experiments"), experimentColumns(),
                         zorbXnatDefaultSchemaTypes::XSI_SUBJECT_VARIABLE_DATA);
}

void zorbXnatSubject::fetchImpl()
{
  // Until addListed is called, the listed objects belong to this method alone.
  QList<zorbXnatObject *> experiments = fetchImageSessionData();
  try
  {
    experiments += fetchSubjectVariablesData();
  }
  catch (...)
  {
    // If the second listing throws, the objects of the first have no owner yet and would leak. The
    // exception then goes on to the caller, with nothing added to the subject.
    qDeleteAll(experiments);
    throw;
  }
  addListed(experiments);
  fetchResources(QStringLiteral("/resources"));
}

void zorbXnatSubject::downloadImpl(const QString &)
{
  qDebug() << "zorbXnatSubject::downloadImpl(const QString& filename) not yet implemented or not available by REST "
              "API";
}
