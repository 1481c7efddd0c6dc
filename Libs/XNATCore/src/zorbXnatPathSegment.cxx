#include "zorbXnatPathSegment.h"

#include "zorbXnatException.h"
#include "zorbXnatObject.h"

#include <QUrl>

bool zorbXnatPathSegment::isAddressable(const QString & name)
{
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

QString zorbXnatPathSegment::encoded(const QString & name, const char * what)
{
  if (!isAddressable(name))
  {
    throw zorbXnatException(QStringLiteral("Refusing the %1 name \"%2\": an empty name, \".\" or \"..\" cannot "
                                           "address an object on the server.")
                              .arg(QLatin1String(what), name));
  }
  return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

QString zorbXnatPathSegment::below(const zorbXnatObject * parent, const QString & steps, const QString & name,
                                   const char * what)
{
  const QString parentPath = parent ? parent->resourceUri() : QString();
  return parentPath + steps + encoded(name, what);
}
