#ifndef zorbXnatObjectPrivate_h
#define zorbXnatObjectPrivate_h

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

class zorbXnatObject;

/** The state of a zorbXnatObject; each object class with state of its own derives from it. */
class zorbXnatObjectPrivate
{
public:
  zorbXnatObjectPrivate();
  virtual ~zorbXnatObjectPrivate();

  QMap<QString, QString> Properties;
  QList<zorbXnatObject *> Children; // owned
  QString Description;
  QDateTime LastModifiedTime;
  bool Fetched = false;
  zorbXnatObject * Parent = nullptr; // not owned
};

#endif
