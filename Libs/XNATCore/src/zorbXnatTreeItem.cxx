/*
 * Forms the tree of rows behind the tree model. An item owns its child items, so deleting it
 * deletes the whole branch, but it only points at its object. The append methods set the parent
 * link that row and parentItem rely on.
 */
#include "zorbXnatTreeItem.h"

zorbXnatTreeItem::zorbXnatTreeItem(zorbXnatObject * object, zorbXnatTreeItem * parent)
  : m_Object(object)
  , m_Parent(parent)
{
}

zorbXnatTreeItem::~zorbXnatTreeItem()
{
  qDeleteAll(m_Children);
}

void zorbXnatTreeItem::appendChild(zorbXnatTreeItem * child)
{
  child->m_Parent = this;
  m_Children.append(child);
}

void zorbXnatTreeItem::appendChildren(const QList<zorbXnatTreeItem *> & children)
{
  for (zorbXnatTreeItem * child : children)
  {
    child->m_Parent = this;
  }
  m_Children += children;
}

zorbXnatTreeItem * zorbXnatTreeItem::child(int row) const
{
  return row >= 0 && row < m_Children.size() ? m_Children.at(row) : nullptr;
}

int zorbXnatTreeItem::childCount() const
{
  return m_Children.size();
}

// Searches the parent's list, so the cost grows with the number of siblings; an item without a
// parent gives -1.
int zorbXnatTreeItem::row() const
{
  return m_Parent ? m_Parent->m_Children.indexOf(const_cast<zorbXnatTreeItem *>(this)) : -1;
}

int zorbXnatTreeItem::childIndex(const zorbXnatTreeItem * child) const
{
  return m_Children.indexOf(const_cast<zorbXnatTreeItem *>(child));
}

void zorbXnatTreeItem::removeChild(zorbXnatObject * object)
{
  for (int row = 0; row < m_Children.size(); ++row)
  {
    if (m_Children.at(row)->m_Object == object)
    {
      m_Children.removeAt(row);
      return;
    }
  }
}

// The caller owns the item taken out and has to delete it; a row out of range gives null.
zorbXnatTreeItem * zorbXnatTreeItem::takeChild(int row)
{
  return row >= 0 && row < m_Children.size() ? m_Children.takeAt(row) : nullptr;
}

zorbXnatObject * zorbXnatTreeItem::xnatObject() const
{
  return m_Object;
}

zorbXnatTreeItem * zorbXnatTreeItem::parentItem() const
{
  return m_Parent;
}

// Keeps the rows of the branch but clears their objects, so a row that is still shown reads null.
void zorbXnatTreeItem::forgetObjects()
{
  m_Object = nullptr;
  for (zorbXnatTreeItem * child : qAsConst(m_Children))
  {
    child->forgetObjects();
  }
}
