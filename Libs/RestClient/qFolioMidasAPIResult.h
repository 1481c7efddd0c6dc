#ifndef qFolioMidasAPIResult_h
#define qFolioMidasAPIResult_h

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantMap>

/** What the signals of one Midas query reported: its maps, and its error texts run together. */
class qFolioMidasAPIResult : public QObject
{
  Q_OBJECT

public:
  QUuid queryUuid;
  QList<QVariantMap> result;
  QString error;

public slots:
  void setResult(QUuid queryUuid, QList<QVariantMap> result);
  void setError(QUuid queryUuid, QString error);
};

#endif
