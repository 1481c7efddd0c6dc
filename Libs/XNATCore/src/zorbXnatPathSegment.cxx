/*
 * Turns names into percent-encoded steps of a REST path and puts them below a parent's own path.
 * below() takes the name as a single step, while pathBelow() splits it at "/" and encodes the
 * parts. Both check the name first, so a refused one throws and no partial path comes back.
 */
#include "zorbXnatPathSegment.h"

#include "zorbXnatException.h"
#include "zorbXnatObject.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>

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
  // Asking the parent lets a chain of objects build one path, each adding its own step to what its
  // parent returns.
  const QString parentPath = parent ? parent->resourceUri() : QString();
  return parentPath + steps + encoded(name, what);
}

QString zorbXnatPathSegment::encodedPath(const QString & name, const char * what)
{
  // Checked before encoding, which would turn a backslash into a harmless-looking "%5C".
  const bool unfit = std::any_of(name.cbegin(), name.cend(),
                                 [](QChar c) { return c == QLatin1Char('\\') || c.category() == QChar::Other_Control; });
  // "a/1.dcm" gives two parts. "/a", "a/" and "a//b" each give an empty part, and an empty name
  // gives a single empty one, so these are refused below.
  const QStringList parts = name.split(QLatin1Char('/'));
  if (unfit || !std::all_of(parts.cbegin(), parts.cend(), isAddressable))
  {
    throw zorbXnatException(QStringLiteral("Refusing the %1 name \"%2\": a part of its path that is empty, \".\" or "
                                           "\"..\", a backslash or a control character cannot address an object on the "
                                           "server.")
                              .arg(QLatin1String(what), name));
  }
  QStringList steps;
  for (const QString & part : parts)
  {
    // "my scan/1.dcm" becomes "my%20scan/1.dcm": the slash is put back by join() and never
    // encoded.
    steps << QString::fromLatin1(QUrl::toPercentEncoding(part));
  }
  return steps.join(QLatin1Char('/'));
}

QString zorbXnatPathSegment::pathBelow(const zorbXnatObject * parent, const QString & steps, const QString & name,
                                       const char * what)
{
  const QString parentPath = parent ? parent->resourceUri() : QString();
  return parentPath + steps + encodedPath(name, what);
}
