#ifndef zorbXnatTreeItem_h
#define zorbXnatTreeItem_h

#include <QList>

class zorbXnatObject;

/** One node of zorbXnatTreeModel's own tree: the XNAT object a row shows (not owned; null only
 *  for the invisible root), its parent item, and its child items (owned), in row order. The
 *  internal pointer of every index of the model is its item. */
class zorbXnatTreeItem
{
public:
  explicit zorbXnatTreeItem(zorbXnatObject * object = nullptr, zorbXnatTreeItem * parent = nullptr);
  /** Deletes the child items (never the objects). */
  virtual ~zorbXnatTreeItem();

  /** Appends `child` and makes this item its parent. */
  void appendChild(zorbXnatTreeItem * child);
  /** Appends the children in their order and makes this item their parent. */
  void appendChildren(const QList<zorbXnatTreeItem *> & children);
  /** The child item in `row`; null for a row out of range. */
  zorbXnatTreeItem * child(int row) const;
  int childCount() const;
  /** The position in the parent's child items; -1 when there is none. */
  int row() const;
  /** The position of `child` among the child items; -1 when it is none of them. */
  int childIndex(const zorbXnatTreeItem * child) const;
  /** Takes the first child item showing `object` out of the list (without deleting it). */
  void removeChild(zorbXnatObject * object);
  /** Takes the child item in `row` out of the list and hands it over; null for a row out of range. */
  zorbXnatTreeItem * takeChild(int row);

  zorbXnatObject * xnatObject() const;
  zorbXnatTreeItem * parentItem() const;
  /** Lets go of the objects of this item and of every item below it (they are about to go): the
   *  items show nothing from then on. */
  void forgetObjects();

private:
  zorbXnatObject * m_Object;
  zorbXnatTreeItem * m_Parent;
  QList<zorbXnatTreeItem *> m_Children;

  zorbXnatTreeItem(const zorbXnatTreeItem &) = delete;
  zorbXnatTreeItem & operator=(const zorbXnatTreeItem &) = delete;
};

#endif
