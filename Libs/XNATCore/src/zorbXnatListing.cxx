#include "zorbXnatListing.h"

#include "zorbXnatObject.h"

QList<zorbXnatObject *> zorbXnatListing::members(zorbXnatSession * session, const QString & path, const QString & schemaType,
                                                 const zorbXnatSession::Parameters & parameters)
{
  return session->httpResults(session->httpGet(path, parameters), schemaType);
}

void zorbXnatListing::addNamed(zorbXnatObject * parent, const QList<zorbXnatObject *> & members)
{
  for (zorbXnatObject * member : members)
  {
    if (member->name().isEmpty())
    {
      member->setName(QStringLiteral("NO NAME"));
    }
  }
  parent->addAll(members);
}

void zorbXnatListing::downloadZip(zorbXnatSession * session, const QString & fileName, const QString & path)
{
  session->download(fileName, path, { { QStringLiteral("format"), QStringLiteral("zip") } });
}
