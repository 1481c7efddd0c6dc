/*
 * Collects what a query's signals deliver: new maps replace earlier ones, while error texts
 * accumulate.
 */
#include "qFolioMidasAPIResult.h"

void qFolioMidasAPIResult::setResult(QUuid id, QList<QVariantMap> maps)
{
  queryUuid = id;
  result = maps;
}

void qFolioMidasAPIResult::setError(QUuid, QString text)
{
  error += text;
}
