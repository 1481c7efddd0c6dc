#include "zorbXnatItemData.h"

#include "zorbXnatObject.h"

QVariant zorbXnatItemData::displayText(const zorbXnatObject * object)
{
  // Objects without a name or label (reconstructions are listed without one) show their id.
  const QString name = object->name();
  if (!name.isEmpty())
  {
    return name;
  }
  const QString label = object->property(zorbXnatObject::LABEL);
  return label.isEmpty() ? object->id() : label;
}

QVariant zorbXnatItemData::objectPointer(zorbXnatObject * object)
{
  return QVariant::fromValue(object);
}

void zorbXnatItemData::registerObjectPointer()
{
  static const int type = qRegisterMetaType<zorbXnatObject *>("zorbXnatObject*");
  Q_UNUSED(type)
}
