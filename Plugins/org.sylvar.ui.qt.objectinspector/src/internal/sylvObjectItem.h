#ifndef sylvObjectItem_h
#define sylvObjectItem_h

#include <QList>
#include <QString>

namespace sylv
{

class Object;

/** One node of the object browser's tree: a class, a live instance of it, or a smart pointer that
 *  refers to the instance. Top-level items are classes, their children instances, theirs smart
 *  pointers. An item owns its children. */
struct ObjectItem
{
  enum Type
  {
    CLASS = 0,
    INSTANCE = 1,
    SMARTPOINTER = 2,
  };

  /** A class item. */
  explicit ObjectItem(const QString & className);
  /** An instance item, with no parent yet. */
  explicit ObjectItem(const Object * object);
  /** A smart-pointer item. */
  explicit ObjectItem(unsigned int smartPointerId);
  ~ObjectItem();
  ObjectItem(const ObjectItem &) = delete;
  ObjectItem & operator=(const ObjectItem &) = delete;

  /** Appends a child and becomes its parent. */
  void Append(ObjectItem * child);
  /** The row of a child, -1 when it is none of ours. */
  int RowOf(const ObjectItem * child) const { return children.indexOf(const_cast<ObjectItem *>(child)); }
  /** The row of the smart-pointer child with that id, -1 when there is none. */
  int RowOfSmartPointer(unsigned int id) const;

  const Object * object = nullptr; // instance items; not owned
  unsigned int id = 0;             // smart-pointer items
  QString className;               // class items
  Type type;
  QList<ObjectItem *> children;
  ObjectItem * parent = nullptr;
};

} // namespace sylv

#endif
