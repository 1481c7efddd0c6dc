#include "zorbXnatResource.h"

#include "zorbXnatException.h"

const QString zorbXnatResource::ID = QStringLiteral("xnat_abstractresource_id");
const QString zorbXnatResource::CONTENT = QStringLiteral("content");
const QString zorbXnatResource::FORMAT = QStringLiteral("format");
const QString zorbXnatResource::TAGS = QStringLiteral("tags");

zorbXnatResource::zorbXnatResource(zorbXnatObject * parent, const QString & schemaType)
  : zorbXnatObject(parent, schemaType)
{
}

zorbXnatResource::zorbXnatResource(const zorbXnatResource & other)
  : zorbXnatObject(other)
{
}

zorbXnatResource::~zorbXnatResource() = default;

QString zorbXnatResource::id() const
{
  return property(ID);
}

void zorbXnatResource::setId(const QString & id)
{
  setProperty(ID, id);
}

QString zorbXnatResource::resourceUri() const
{
  const QString parentUri = parent() ? parent()->resourceUri() : QString();
  const QString label = this->label();
  const QString step = label.isEmpty() || label == QLatin1String("NO NAME") ? id() : label;
  return QStringLiteral("%1/%2").arg(parentUri, step);
}

QString zorbXnatResource::name() const
{
  return label();
}

void zorbXnatResource::setName(const QString & name)
{
  setLabel(name);
}

QString zorbXnatResource::label() const
{
  return property(LABEL);
}

void zorbXnatResource::setLabel(const QString & label)
{
  setProperty(LABEL, label);
}

void zorbXnatResource::fetchImpl()
{
  throw zorbXnatException(QStringLiteral("Listing the files of a resource is not available yet."));
}

void zorbXnatResource::downloadImpl(const QString &)
{
  throw zorbXnatException(QStringLiteral("Downloading a resource is not available yet."));
}
