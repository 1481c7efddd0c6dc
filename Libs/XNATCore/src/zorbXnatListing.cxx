#include "zorbXnatListing.h"

#include "zorbXnatObject.h"
#include "zorbXnatPathSegment.h"
#include "zorbXnatSessionPrivate.h"

QList<zorbXnatObject *> zorbXnatListing::members(zorbXnatSession * session, const QString & path, const QString & schemaType,
                                                 const zorbXnatSession::Parameters & parameters, const Preparation & prepare)
{
  const QUuid queryId = session->httpGet(path, parameters);
  return zorbXnatSessionPrivate::of(session)->results(queryId, schemaType, prepare);
}

void zorbXnatListing::addressByLabel(zorbXnatObject * object)
{
  // Objects are addressed by their labels wherever a label can address them; the others (such as
  // one labelled "..") keep the id the server listed, so they stay reachable.
  const QString label = object->name();
  if (zorbXnatPathSegment::isAddressable(label))
  {
    object->setId(label);
  }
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
