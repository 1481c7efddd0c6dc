#include "zorbXnatSubject.h"

#include "zorbXnatException.h"

const QString zorbXnatSubject::DATE_OF_BIRTH = QStringLiteral("dob");
const QString zorbXnatSubject::GENDER = QStringLiteral("gender");
const QString zorbXnatSubject::HANDEDNESS = QStringLiteral("handedness");
const QString zorbXnatSubject::HEIGHT = QStringLiteral("height");
const QString zorbXnatSubject::INSERT_DATE = QStringLiteral("insert_date");
const QString zorbXnatSubject::INSERT_USER = QStringLiteral("insert_user");
const QString zorbXnatSubject::PROJECT_ID = QStringLiteral("project");
const QString zorbXnatSubject::WEIGHT = QStringLiteral("weight");

zorbXnatSubject::zorbXnatSubject(zorbXnatObject * parent, const QString & schemaType)
  : zorbXnatObject(parent, schemaType)
{
}

zorbXnatSubject::zorbXnatSubject(const zorbXnatSubject & other)
  : zorbXnatObject(other)
{
}

zorbXnatSubject::~zorbXnatSubject() = default;

QString zorbXnatSubject::resourceUri() const
{
  const QString parentUri = parent() ? parent()->resourceUri() : QString();
  const QString idOrLabel = id().isEmpty() ? property(LABEL) : id();
  return QStringLiteral("%1/subjects/%2").arg(parentUri, idOrLabel);
}

QString zorbXnatSubject::name() const
{
  return property(LABEL);
}

void zorbXnatSubject::setName(const QString & name)
{
  setProperty(LABEL, name);
}

void zorbXnatSubject::fetchImpl()
{
  throw zorbXnatException(QStringLiteral("Listing the children of a subject is not available yet."));
}

void zorbXnatSubject::downloadImpl(const QString &)
{
  throw zorbXnatException(QStringLiteral("Downloading a subject is not available yet."));
}
