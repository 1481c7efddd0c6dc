#ifndef zorbXnatObjectPrivate_h
#define zorbXnatObjectPrivate_h

#include "zorbXnatObjectProperties.h"

#include <QDateTime>
#include <QList>
#include <QString>

class zorbXnatObject;

/** The state of a zorbXnatObject; each object class with state of its own derives from it. */
class zorbXnatObjectPrivate
{
public:
  zorbXnatObjectPrivate();
  virtual ~zorbXnatObjectPrivate();

  zorbXnatObjectProperties Properties;
  QList<zorbXnatObject *> Children; // owned
  /** Set by setDescription; until then the description is made from the listing row. */
  QString Description;
  bool DescriptionSet = false;
  QDateTime LastModifiedTime;
  bool Fetched = false;
  zorbXnatObject * Parent = nullptr; // not owned
};

#endif
