#include "zorbXnatTreeModel.h"

#include "zorbXnatBackground.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatItemData.h"
#include "zorbXnatListing.h"
#include "zorbXnatTreeItem.h"

#include <QHash>
#include <QSet>

class zorbXnatTreeModelPrivate
{
public:
  zorbXnatTreeModelPrivate()
    : Root(new zorbXnatTreeItem)
  {
  }

  zorbXnatTreeItem * itemOf(const QModelIndex & index) const
  {
    return index.isValid() ? static_cast<zorbXnatTreeItem *>(index.internalPointer()) : Root.data();
  }

  const QScopedPointer<zorbXnatTreeItem> Root;
  /** Counts every change of rows, so that an operation that waited for the server can tell
   *  whether the rows it holds changed meanwhile (a nested event loop runs other code). */
  quint64 Changes = 0;
  /** Nesting of `refresh` calls, and whether one of them found the rows changed by others. */
  int RefreshDepth = 0;
  bool RefreshDisturbed = false;
  /** Nesting of fetches that wait for the server. */
  int FetchDepth = 0;
};

namespace
{
/** The objects a listing did not name again: a fetch builds fresh objects for what it lists, so
 *  the children that were there before and still are were not listed. */
QSet<zorbXnatObject *> notListedAgain(const QList<zorbXnatObject *> & before, const QList<zorbXnatObject *> & after)
{
  QSet<zorbXnatObject *> previous(before.cbegin(), before.cend());
  QSet<zorbXnatObject *> stale;
  for (zorbXnatObject * child : after)
  {
    if (previous.contains(child))
    {
      stale.insert(child);
    }
  }
  return stale;
}

/** The children by id and, for matching objects without id, by name (the first of each). */
class ChildIndex
{
public:
  explicit ChildIndex(const QList<zorbXnatObject *> & children)
  {
    for (zorbXnatObject * child : children)
    {
      const QString id = child->id();
      if (!id.isEmpty() && !m_ById.contains(id))
      {
        m_ById.insert(id, child);
      }
      const QString name = child->name();
      if (!m_ByName.contains(name))
      {
        m_ByName.insert(name, child);
      }
    }
  }

  /** The child that `shown` stands for: the same id, or for an object without id the same name
   *  (the rule by which a fetch puts fresh objects in the places of present ones). */
  zorbXnatObject * match(const zorbXnatObject * shown) const
  {
    const QString id = shown->id();
    return id.isEmpty() ? m_ByName.value(shown->name()) : m_ById.value(id);
  }

private:
  QHash<QString, zorbXnatObject *> m_ById;
  QHash<QString, zorbXnatObject *> m_ByName;
};
} // namespace

zorbXnatTreeModel::zorbXnatTreeModel()
  : d_ptr(new zorbXnatTreeModelPrivate)
{
  zorbXnatItemData::registerObjectPointer();
}

zorbXnatTreeModel::~zorbXnatTreeModel() = default;

// Structure -------------------------------------------------------------------------------------

QModelIndex zorbXnatTreeModel::index(int row, int column, const QModelIndex & parent) const
{
  Q_D(const zorbXnatTreeModel);
  if (!hasIndex(row, column, parent))
  {
    return QModelIndex();
  }
  zorbXnatTreeItem * child = d->itemOf(parent)->child(row);
  return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex zorbXnatTreeModel::parent(const QModelIndex & child) const
{
  Q_D(const zorbXnatTreeModel);
  if (!child.isValid())
  {
    return QModelIndex();
  }
  zorbXnatTreeItem * parentItem = d->itemOf(child)->parentItem();
  if (!parentItem || parentItem == d->Root.data())
  {
    return QModelIndex();
  }
  return createIndex(parentItem->row(), 0, parentItem);
}

int zorbXnatTreeModel::rowCount(const QModelIndex & parent) const
{
  Q_D(const zorbXnatTreeModel);
  return parent.column() > 0 ? 0 : d->itemOf(parent)->childCount();
}

int zorbXnatTreeModel::columnCount(const QModelIndex &) const
{
  return 1;
}

bool zorbXnatTreeModel::hasChildren(const QModelIndex & parent) const
{
  Q_D(const zorbXnatTreeModel);
  if (!parent.isValid())
  {
    return d->Root->childCount() > 0;
  }
  const zorbXnatObject * object = d->itemOf(parent)->xnatObject();
  return object && (!object->isFetched() || !object->children().isEmpty()); // none: a row about to go
}

QVariant zorbXnatTreeModel::data(const QModelIndex & index, int role) const
{
  zorbXnatObject * object = xnatObject(index);
  if (!object)
  {
    return QVariant();
  }
  switch (role)
  {
    case Qt::TextAlignmentRole:
      return int(Qt::AlignTop | Qt::AlignLeft);
    case Qt::DisplayRole:
      return zorbXnatItemData::displayText(object);
    case Qt::ToolTipRole:
      return object->description();
    case Qt::UserRole:
      return zorbXnatItemData::objectPointer(object);
    default:
      return QVariant();
  }
}

zorbXnatObject * zorbXnatTreeModel::xnatObject(const QModelIndex & index) const
{
  Q_D(const zorbXnatTreeModel);
  return index.isValid() ? d->itemOf(index)->xnatObject() : nullptr;
}

// Fetching --------------------------------------------------------------------------------------

bool zorbXnatTreeModel::canFetchMore(const QModelIndex & parent) const
{
  Q_D(const zorbXnatTreeModel);
  return parent.isValid() && d->itemOf(parent)->childCount() == 0 && d->itemOf(parent)->xnatObject();
}

void zorbXnatTreeModel::fetchMore(const QModelIndex & parent)
{
  Q_D(zorbXnatTreeModel);
  if (!canFetchMore(parent))
  {
    return;
  }
  zorbXnatTreeItem * item = d->itemOf(parent);
  zorbXnatObject * object = item->xnatObject();
  const quint64 changes = d->Changes;
  {
    struct Depth
    {
      int & depth;
      explicit Depth(int & value)
        : depth(++value)
      {
      }
      ~Depth() { --depth; }
    } depth(d->FetchDepth);
    object->fetch(false);
  }
  if (d->Changes != changes)
  {
    return; // the rows changed while the fetch waited (the row may be gone): expanding it again shows them
  }
  const QList<zorbXnatObject *> children = object->children();
  if (children.isEmpty())
  {
    return;
  }
  QList<zorbXnatTreeItem *> items;
  const auto makeItems = [&items, &children, item] {
    items.reserve(children.size());
    for (zorbXnatObject * child : children)
    {
      items.append(new zorbXnatTreeItem(child, item));
    }
  };
  if (children.size() < zorbXnatListing::LargeListing)
  {
    makeItems();
  }
  else
  {
    // Thousands of rows: their items are made on a worker thread while the event loop runs, which
    // also keeps the fetch and the insertion of the rows (that a view follows by laying them all
    // out) apart.
    zorbXnatBackground::run(QStringLiteral("XNAT tree items"), makeItems);
    if (d->Changes != changes)
    {
      qDeleteAll(items);
      return;
    }
  }
  beginInsertRows(parent, 0, children.size() - 1);
  item->appendChildren(items);
  ++d->Changes;
  endInsertRows();
}

void zorbXnatTreeModel::refresh(const QModelIndex & index)
{
  Q_D(zorbXnatTreeModel);
  zorbXnatObject * object = xnatObject(index);
  if (!object || !object->isFetched())
  {
    return;
  }
  if (d->RefreshDepth == 0)
  {
    d->RefreshDisturbed = false;
  }
  struct Depth
  {
    int & depth;
    explicit Depth(int & value)
      : depth(++value)
    {
    }
    ~Depth() { --depth; }
  } depth(d->RefreshDepth);

  // Each wait below may run other code; when the rows changed meanwhile, this refresh (and the
  // ones it is part of) ends at once, touching nothing it held.
  quint64 changes = d->Changes;
  auto disturbed = [&] {
    d->RefreshDisturbed = d->RefreshDisturbed || d->Changes != changes;
    return d->RefreshDisturbed;
  };

  zorbXnatTreeItem * item = d->itemOf(index);
  const QList<zorbXnatObject *> before = object->children();
  object->fetch(true);
  if (disturbed())
  {
    return;
  }
  const QList<zorbXnatObject *> children = object->children();
  const QSet<zorbXnatObject *> stale = notListedAgain(before, children);
  const ChildIndex byKey(children);

  // Rows of objects the listing named again stay; every other row is asked about once.
  QSet<zorbXnatObject *> shown;
  QSet<zorbXnatObject *> gone;
  for (int row = 0; row < item->childCount();)
  {
    zorbXnatObject * rowObject = item->child(row)->xnatObject();
    zorbXnatObject * child = byKey.match(rowObject);
    if (!child || stale.contains(child))
    {
      const bool onServer = rowObject->exists();
      if (disturbed())
      {
        return;
      }
      if (!onServer)
      {
        beginRemoveRows(index, row, row);
        delete item->takeChild(row);
        if (child)
        {
          object->remove(child);
          gone.insert(child);
        }
        changes = ++d->Changes;
        endRemoveRows();
        continue;
      }
    }
    if (child)
    {
      // The row stays on the object it shows, which takes what the listing says of it now (a
      // replaced file's digest, a new date) and its place among the parent's children.
      rowObject->takeListingOf(child);
      shown.insert(child);
    }
    ++row;
  }

  // Children without a row: new ones, and earlier ones the listing did not name again that are
  // still on the server.
  for (zorbXnatObject * child : children)
  {
    if (shown.contains(child) || gone.contains(child))
    {
      continue;
    }
    if (stale.contains(child))
    {
      const bool onServer = child->exists();
      if (disturbed())
      {
        return;
      }
      if (!onServer)
      {
        object->remove(child);
        continue;
      }
    }
    const int row = item->childCount();
    beginInsertRows(index, row, row);
    item->appendChild(new zorbXnatTreeItem(child, item));
    shown.insert(child);
    changes = ++d->Changes;
    endInsertRows();
  }

  for (int row = 0; row < rowCount(index); ++row)
  {
    refresh(this->index(row, 0, index));
    if (d->RefreshDisturbed)
    {
      return;
    }
  }
}

// Rows of callers -------------------------------------------------------------------------------

void zorbXnatTreeModel::addDataModel(zorbXnatDataModel * dataModel)
{
  Q_D(zorbXnatTreeModel);
  zorbXnatTreeItem * root = d->Root.data();
  for (int row = 0; row < root->childCount(); ++row)
  {
    if (root->child(row)->xnatObject() == dataModel)
    {
      return;
    }
  }
  const int row = root->childCount();
  beginInsertRows(QModelIndex(), row, row);
  root->appendChild(new zorbXnatTreeItem(dataModel, root));
  ++d->Changes;
  endInsertRows();
}

void zorbXnatTreeModel::removeDataModel(zorbXnatDataModel * dataModel)
{
  Q_D(zorbXnatTreeModel);
  zorbXnatTreeItem * root = d->Root.data();
  for (int row = 0; row < root->childCount(); ++row)
  {
    zorbXnatTreeItem * item = root->child(row);
    if (item->xnatObject() != dataModel)
    {
      continue;
    }
    ++d->Changes;
    if (d->FetchDepth > 0)
    {
      // A view lays out rows around the fetch that waits: its rows stay until it has ended.
      item->forgetObjects();
      QMetaObject::invokeMethod(
        this,
        [this, item] {
          Q_D(zorbXnatTreeModel);
          const int at = d->Root->childIndex(item);
          if (at >= 0)
          {
            beginRemoveRows(QModelIndex(), at, at);
            delete d->Root->takeChild(at);
            ++d->Changes;
            endRemoveRows();
          }
        },
        Qt::QueuedConnection);
      return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    delete root->takeChild(row);
    endRemoveRows();
    return;
  }
}

void zorbXnatTreeModel::addChildNode(const QModelIndex & parent, zorbXnatObject * child)
{
  Q_D(zorbXnatTreeModel);
  zorbXnatTreeItem * item = d->itemOf(parent);
  if (parent.isValid() && item->childCount() == 0)
  {
    return; // a row not expanded yet shows all its children, this one among them, when it is
  }
  const int row = item->childCount();
  beginInsertRows(parent, row, row);
  item->appendChild(new zorbXnatTreeItem(child, item));
  ++d->Changes;
  endInsertRows();
}

bool zorbXnatTreeModel::removeAllRows(const QModelIndex & parent)
{
  Q_D(zorbXnatTreeModel);
  if (!parent.isValid())
  {
    return false;
  }
  zorbXnatTreeItem * item = d->itemOf(parent);
  const int count = item->childCount();
  if (count == 0)
  {
    return false;
  }
  beginRemoveRows(parent, 0, count - 1);
  while (item->childCount() > 0)
  {
    delete item->takeChild(item->childCount() - 1);
  }
  ++d->Changes;
  endRemoveRows();
  return true;
}

void zorbXnatTreeModel::downloadFile(const QModelIndex & index, const QString & fileName)
{
  if (zorbXnatObject * object = xnatObject(index))
  {
    object->download(fileName);
  }
}
