#ifndef zorbXnatItemData_h
#define zorbXnatItemData_h

#include <QVariant>

class zorbXnatObject;

/** What the XNAT item models show of an object, by role. */
namespace zorbXnatItemData
{
/** The text of Qt::DisplayRole: the name, or the "label" property when the name is empty. */
QVariant displayText(const zorbXnatObject * object);
/** The value of Qt::UserRole: the object as "zorbXnatObject*". */
QVariant objectPointer(zorbXnatObject * object);
/** Registers "zorbXnatObject*" with the meta-type system (once). */
void registerObjectPointer();
} // namespace zorbXnatItemData

#endif
