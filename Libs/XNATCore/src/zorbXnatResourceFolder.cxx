#include "zorbXnatResourceFolder.h"

#include "zorbXnatException.h"

zorbXnatResourceFolder::zorbXnatResourceFolder(zorbXnatObject * parent)
  : zorbXnatObject(parent)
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
  const QString parentUri = parent() ? parent()->resourceUri() : QString();
  return QStringLiteral("%1/%2").arg(parentUri, id());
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
  throw zorbXnatException(QStringLiteral("Listing the resources of a folder is not available yet."));
}

void zorbXnatResourceFolder::downloadImpl(const QString &)
{
  throw zorbXnatException(QStringLiteral("Downloading a resource folder is not available yet."));
}

void zorbXnatResourceFolder::saveImpl(bool) {}
