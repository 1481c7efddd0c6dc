#include "zorbXnatItemData.h"

#include "zorbXnatObject.h"

QVariant zorbXnatItemData::displayText(const zorbXnatObject * object)
{
  const QString name = object->name();
  return name.isEmpty() ? object->property(zorbXnatObject::LABEL) : name;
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
