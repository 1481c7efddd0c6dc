#include "zorbXnatFileDigests.h"

#include "zorbXnatSession.h"

QMap<QString, QString> zorbXnatFileDigests(zorbXnatSession & session, const QString & resourceUri)
{
  QMap<QString, QString> digests;
  // The catalogue gives one map per entry, its name holding its digest.
  for (const QVariantMap & entry : session.httpSync(session.httpGet(resourceUri)))
  {
    for (auto file = entry.cbegin(); file != entry.cend(); ++file)
    {
      digests.insert(file.key(), file.value().toString());
    }
  }
  return digests;
}
