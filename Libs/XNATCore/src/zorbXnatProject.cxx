/*
 * Maps a project to its REST path and keeps its fields as text properties. The getters and setters
 * go through property() and setProperty() with the keys defined at the top. fetchImpl() fills the
 * project with its subjects first and its resources second, both listed from paths below the
 * project. It therefore needs a session and an id that can be a path step.
 */
#include "zorbXnatProject.h"

#include "zorbXnatListing.h"
#include "zorbXnatObjectPrivate.h"
#include "zorbXnatPathSegment.h"
#include "zorbXnatSession.h"
#include "zorbXnatSubject.h"

#include <QDebug>
#include <QStringList>

class zorbXnatProjectPrivate : public zorbXnatObjectPrivate
{
};

// A getter and its setter share one of these keys; a value stored under another spelling would not
// be found again.
const QString zorbXnatProject::DESCRIPTION = QStringLiteral("description");
const QString zorbXnatProject::PI_FIRSTNAME = QStringLiteral("pi_firstname");
const QString zorbXnatProject::PI_LASTNAME = QStringLiteral("pi_lastname");
const QString zorbXnatProject::SECONDARY_ID = QStringLiteral("secondary_ID");

// The private part is created here and handed to the base constructor by reference, together with
// the parent and the schema type.
zorbXnatProject::zorbXnatProject(zorbXnatObject * parent, const QString & schemaType)
  : zorbXnatObject(*new zorbXnatProjectPrivate, parent, schemaType)
{
}

zorbXnatProject::zorbXnatProject(const zorbXnatProject & other)
  : zorbXnatObject(other)
{
}

zorbXnatProject::~zorbXnatProject() = default;

QString zorbXnatProject::resourceUri() const
{
  // The step starts at the server's root, so the path is right only when the parent's own path is
  // empty or there is no parent. An empty id throws here, before a request can be made with it.
  return zorbXnatPathSegment::below(parent(), QStringLiteral("/data/archive/projects/"), id(), "project");
}

QString zorbXnatProject::childDataType() const
{
  return QStringLiteral("Subjects");
}

QString zorbXnatProject::projectDescription() const
{
  return property(DESCRIPTION);
}

void zorbXnatProject::setProjectDescription(const QString & description)
{
  setProperty(DESCRIPTION, description);
}

QString zorbXnatProject::piFirstName() const
{
  return property(PI_FIRSTNAME);
}

void zorbXnatProject::setPiFirstName(const QString & name)
{
  setProperty(PI_FIRSTNAME, name);
}

QString zorbXnatProject::piLastName() const
{
  return property(PI_LASTNAME);
}

void zorbXnatProject::setPiLastName(const QString & name)
{
  setProperty(PI_LASTNAME, name);
}

QString zorbXnatProject::secondaryId() const
{
  return property(SECONDARY_ID);
}

void zorbXnatProject::setSecondaryId(const QString & id)
{
  setProperty(SECONDARY_ID, id);
}

void zorbXnatProject::fetchImpl()
{
  zorbXnatSession * owner = requireSession();
  // The fields asked for with each subject. They travel as one "columns" parameter, joined by
  // commas, so a field that is not named here is not requested.
  const QStringList columns = { ID,
                                LABEL,
                                URI,
                                zorbXnatSubject::INSERT_DATE,
                                zorbXnatSubject::INSERT_USER,
                                zorbXnatSubject::DATE_OF_BIRTH,
                                zorbXnatSubject::PROJECT_ID,
                                zorbXnatSubject::GENDER,
                                zorbXnatSubject::HANDEDNESS,
                                zorbXnatSubject::WEIGHT,
                                zorbXnatSubject::HEIGHT };
  const zorbXnatSession::Parameters parameters = { { QStringLiteral("columns"), columns.join(QLatin1Char(',')) } };
  const QList<zorbXnatObject *> subjects = zorbXnatListing::members(owner, resourceUri() + QStringLiteral("/subjects"),
                                                                    zorbXnatDefaultSchemaTypes::XSI_SUBJECT, parameters,
                                                                    zorbXnatListing::addressByLabel);
  addListed(subjects);
  // The second request starts after the subjects were added, so a failure here comes when they are
  // already children of the project.
  fetchResources(QStringLiteral("/resources"));
}

void zorbXnatProject::downloadImpl(const QString &)
{
  qDebug() << "zorbXnatProject::downloadImpl(const QString& filename) not yet implemented or not available by REST "
              "API";
}
