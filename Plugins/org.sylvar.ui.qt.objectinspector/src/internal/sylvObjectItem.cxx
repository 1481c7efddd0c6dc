/*
 * Builds and takes apart the tree's nodes; Append sets both directions of the link between parent
 * and child.
 */
#include "sylvObjectItem.h"

namespace sylv
{

ObjectItem::ObjectItem(const QString & name)
  : className(name)
  , type(CLASS)
{
}

ObjectItem::ObjectItem(const Object * instance)
  : object(instance)
  , type(INSTANCE)
{
}

ObjectItem::ObjectItem(unsigned int smartPointerId)
  : id(smartPointerId)
  , type(SMARTPOINTER)
{
}

ObjectItem::~ObjectItem()
{
  // Deletes the whole subtree but does not leave the parent's list, so an item must be taken out
  // there first.
  qDeleteAll(children);
}

void ObjectItem::Append(ObjectItem * child)
{
  child->parent = this;
  children.append(child);
}

int ObjectItem::RowOfSmartPointer(unsigned int smartPointerId) const
{
  for (int row = 0; row < children.size(); ++row)
  {
    if (children[row]->id == smartPointerId)
    {
      return row;
    }
  }
  return -1;
}

} // namespace sylv
