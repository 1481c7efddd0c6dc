/*
 * Presents the nodes of a data storage to Qt views as a one-column tree of Item objects below an
 * unseen root. SetDataStorage registers listeners for the storage's add, remove and change events,
 * then Rebuild fills the tree. After that the event handlers touch single rows, and turn to
 * Rebuild when a new node's source is not in the tree or a removed node still has children. Model
 * indexes carry Item pointers, so each change of structure runs between Qt's begin and end calls.
 * Edits made through setData go straight to the node.
 */
#include "QorvaDataStorageTreeModel.h"

#include "QorvaMimeTypes.h"
#include "orvaDataNodeSelection.h"

#include <QMimeData>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <functional>
#include <vector>

// A place in the tree. It owns its children and points back to its parent without owning it; the
// root alone has neither node nor parent. Children are allocated one by one, so the addresses
// stored in model indexes stay good when the vector grows.
struct QorvaDataStorageTreeModel::Item
{
  orva::DataNode::Pointer node;
  Item * parent = nullptr;
  std::vector<std::unique_ptr<Item>> children;

  int Row() const
  {
    // The root has no siblings and counts as row 0. Other rows are searched for on each call, so
    // no stored number goes stale when an earlier sibling is erased.
    if (!parent)
    {
      return 0;
    }
    for (std::size_t i = 0; i < parent->children.size(); ++i)
    {
      if (parent->children[i].get() == this)
      {
        return static_cast<int>(i);
      }
    }
    return 0;
  }
};

QorvaDataStorageTreeModel::QorvaDataStorageTreeModel(QObject * parent)
  : QAbstractItemModel(parent)
  , m_Root(new Item())
{
}

QorvaDataStorageTreeModel::~QorvaDataStorageTreeModel()
{
  // The listeners capture this model, so they must be gone from the storage before the model is.
  Disconnect();
}

void QorvaDataStorageTreeModel::Disconnect()
{
  if (m_Storage)
  {
    m_Storage->AddNodeEvent.RemoveListener(m_Added);
    m_Storage->RemoveNodeEvent.RemoveListener(m_Removed);
    m_Storage->ChangedNodeEvent.RemoveListener(m_Changed);
  }
}

void QorvaDataStorageTreeModel::SetDataStorage(orva::DataStorage * storage)
{
  // Has to run before m_Storage changes: the listener ids belong to the old storage.
  Disconnect();
  m_Storage = storage;
  if (storage)
  {
    // Each event is handled on the model's thread; the node is kept alive until then.
    auto dispatch = [this](void (QorvaDataStorageTreeModel::*handler)(const orva::DataNode *)) {
      // Wraps one member function as a listener, so the three events share the same thread
      // handling.
      return [this, handler](const orva::DataNode * node) {
        // On the model's own thread the handler runs at once, so the tree is up to date when the
        // storage's call returns.
        if (QThread::currentThread() == thread())
        {
          (this->*handler)(node);
          return;
        }
        orva::DataNode::ConstPointer kept(node);
        QPointer<QorvaDataStorageTreeModel> guard(this);
        QMetaObject::invokeMethod(
          this,
          [guard, handler, kept]() {
            if (guard)
            {
              (guard.data()->*handler)(kept);
            }
          },
          Qt::QueuedConnection);
      };
    };
    m_Added = storage->AddNodeEvent.AddListener(dispatch(&QorvaDataStorageTreeModel::NodeAdded));
    m_Removed = storage->RemoveNodeEvent.AddListener(dispatch(&QorvaDataStorageTreeModel::NodeRemoved));
    m_Changed = storage->ChangedNodeEvent.AddListener(dispatch(&QorvaDataStorageTreeModel::NodeChanged));
  }
  // Also runs for a null storage, where it leaves the tree empty.
  Rebuild();
}

// Builds the tree anew, leaving out the node `without` if one is given. If the storage lists c
// (derived from a), a, b, the first pass skips c and places a and b, and the second puts c below
// a. The reset invalidates every index handed out before.
void QorvaDataStorageTreeModel::Rebuild(const orva::DataNode * without)
{
  beginResetModel();
  m_Root.reset(new Item());
  if (m_Storage)
  {
    orva::DataStorage::SetOfObjects::ConstPointer all = m_Storage->GetAll();
    std::vector<orva::DataNode::Pointer> pending(all->begin(), all->end());
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [without](const orva::DataNode::Pointer & node) { return node.GetPointer() == without; }),
                  pending.end());
    // Nodes whose first source is not placed yet wait for the next pass.
    bool placed = true;
    // A pass that places nothing ends the loop, so nodes whose source never turns up cannot keep
    // it running; they stay out of the tree.
    while (!pending.empty() && placed)
    {
      placed = false;
      for (auto it = pending.begin(); it != pending.end();)
      {
        orva::DataStorage::SetOfObjects::ConstPointer sources = m_Storage->GetSources(*it);
        // The root stays the parent when a node has no source, or none but the node left out.
        Item * parent = m_Root.get();
        for (const orva::DataNode::Pointer & source : *sources)
        {
          // Takes the first source that remains: for sources a and d with a left out, the node
          // goes below d.
          if (source.GetPointer() != without)
          {
            parent = FindItem(m_Root.get(), source);
            break;
          }
        }
        if (!parent)
        {
          ++it;
          continue;
        }
        auto item = std::make_unique<Item>();
        item->node = *it;
        item->parent = parent;
        parent->children.push_back(std::move(item));
        it = pending.erase(it);
        placed = true;
      }
    }
  }
  endResetModel();
}

QorvaDataStorageTreeModel::Item * QorvaDataStorageTreeModel::FindItem(Item * item, const orva::DataNode * node) const
{
  // The root's node is null, so without the second test a search for null would return the root.
  if (item->node.GetPointer() == node && node)
  {
    return item;
  }
  for (const auto & child : item->children)
  {
    if (Item * found = FindItem(child.get(), node))
    {
      return found;
    }
  }
  return nullptr;
}

QModelIndex QorvaDataStorageTreeModel::IndexOf(Item * item) const
{
  // The root has no index of its own; Qt reads the invalid index as the top level.
  return !item || item == m_Root.get() ? QModelIndex() : createIndex(item->Row(), 0, item);
}

void QorvaDataStorageTreeModel::NodeAdded(const orva::DataNode * node)
{
  // A rebuild may already have picked the node up from the storage before its queued event
  // arrives; adding it again would show it twice.
  if (!m_Storage || FindItem(m_Root.get(), node))
  {
    return;
  }
  orva::DataStorage::SetOfObjects::ConstPointer sources = m_Storage->GetSources(node);
  Item * parent = sources->empty() ? m_Root.get() : FindItem(m_Root.get(), sources->front());
  if (!parent)
  {
    Rebuild();
    return;
  }
  const int row = static_cast<int>(parent->children.size());
  // New nodes go last, so the row is the present number of children: 2 when rows 0 and 1 exist. Qt
  // must hear of it before the vector changes.
  beginInsertRows(IndexOf(parent), row, row);
  auto item = std::make_unique<Item>();
  // The event hands out a const node, but the item must hold a changeable one for GetNode and
  // setData.
  item->node = const_cast<orva::DataNode *>(node);
  item->parent = parent;
  parent->children.push_back(std::move(item));
  endInsertRows();
}

void QorvaDataStorageTreeModel::NodeRemoved(const orva::DataNode * node)
{
  Item * item = FindItem(m_Root.get(), node);
  if (!item)
  {
    return;
  }
  // Erasing the item would destroy the whole branch below it, so only a leaf is removed as a
  // single row.
  if (!item->children.empty())
  {
    // Its derivations move; the storage still holds the node while its removal is announced.
    Rebuild(node);
    return;
  }
  Item * parent = item->parent;
  const int row = item->Row();
  beginRemoveRows(IndexOf(parent), row, row);
  parent->children.erase(parent->children.begin() + row);
  endRemoveRows();
}

void QorvaDataStorageTreeModel::NodeChanged(const orva::DataNode * node)
{
  if (Item * item = FindItem(m_Root.get(), node))
  {
    const QModelIndex index = IndexOf(item);
    emit dataChanged(index, index);
  }
}

orva::DataNode * QorvaDataStorageTreeModel::GetNode(const QModelIndex & index) const
{
  return index.isValid() ? static_cast<Item *>(index.internalPointer())->node.GetPointer() : nullptr;
}

QModelIndex QorvaDataStorageTreeModel::GetIndex(const orva::DataNode * node) const
{
  return IndexOf(FindItem(m_Root.get(), node));
}

QModelIndex QorvaDataStorageTreeModel::index(int row, int column, const QModelIndex & parent) const
{
  Item * item = parent.isValid() ? static_cast<Item *>(parent.internalPointer()) : m_Root.get();
  if (column != 0 || row < 0 || row >= static_cast<int>(item->children.size()))
  {
    return QModelIndex();
  }
  return createIndex(row, column, item->children[static_cast<std::size_t>(row)].get());
}

QModelIndex QorvaDataStorageTreeModel::parent(const QModelIndex & child) const
{
  if (!child.isValid())
  {
    return QModelIndex();
  }
  // For a top-level item this is the root, which IndexOf turns into an invalid index.
  return IndexOf(static_cast<Item *>(child.internalPointer())->parent);
}

int QorvaDataStorageTreeModel::rowCount(const QModelIndex & parent) const
{
  // By Qt's convention only column 0 has children.
  if (parent.column() > 0)
  {
    return 0;
  }
  const Item * item = parent.isValid() ? static_cast<Item *>(parent.internalPointer()) : m_Root.get();
  return static_cast<int>(item->children.size());
}

int QorvaDataStorageTreeModel::columnCount(const QModelIndex &) const
{
  return 1;
}

QVariant QorvaDataStorageTreeModel::data(const QModelIndex & index, int role) const
{
  orva::DataNode * node = GetNode(index);
  if (!node)
  {
    return QVariant();
  }
  switch (role)
  {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return QString::fromStdString(node->GetName());
    case Qt::ToolTipRole:
    {
      std::string path;
      node->GetStringProperty("path", path);
      const QString type = node->GetData() ? QString::fromLatin1(node->GetData()->GetNameOfClass())
                                           : QStringLiteral("empty");
      // Shows the type alone without a path, otherwise "type: path"; a node without data has the
      // type "empty".
      return path.empty() ? type : QStringLiteral("%1: %2").arg(type, QString::fromStdString(path));
    }
    case Qt::CheckStateRole:
    {
      bool visible = true;
      node->GetVisibility(visible);
      return visible ? Qt::Checked : Qt::Unchecked;
    }
    case orva::DataNodeRole:
      // The variant holds a bare pointer and does not keep the node alive.
      return QVariant::fromValue(node);
    default:
      return QVariant();
  }
}

bool QorvaDataStorageTreeModel::setData(const QModelIndex & index, const QVariant & value, int role)
{
  orva::DataNode * node = GetNode(index);
  if (!node)
  {
    return false;
  }
  if (role == Qt::CheckStateRole)
  {
    // Only a full check shows the node; a partial one hides it like an unchecked box.
    node->SetVisibility(value.toInt() == Qt::Checked);
  }
  else if (role == Qt::EditRole && !value.toString().trimmed().isEmpty())
  {
    // Blanks around the name are dropped, so " x " becomes "x". A name of blanks alone never gets
    // here: the edit is refused and the old name stays.
    node->SetName(value.toString().trimmed().toStdString());
  }
  else
  {
    return false;
  }
  emit dataChanged(index, index);
  return true;
}

QVariant QorvaDataStorageTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
  {
    return QStringLiteral("Name");
  }
  return QVariant();
}

Qt::ItemFlags QorvaDataStorageTreeModel::flags(const QModelIndex & index) const
{
  if (!index.isValid())
  {
    return Qt::NoItemFlags;
  }
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled;
}

QStringList QorvaDataStorageTreeModel::mimeTypes() const
{
  return { QorvaMimeTypes::DataNodePtrs };
}

QMimeData * QorvaDataStorageTreeModel::mimeData(const QModelIndexList & indexes) const
{
  QList<orva::DataNode *> nodes;
  for (const QModelIndex & index : indexes)
  {
    orva::DataNode * node = GetNode(index);
    // Several indexes can lead to the same node, which is carried once, at its first place.
    if (node && !nodes.contains(node))
    {
      nodes << node;
    }
  }
  // Null tells the view that there is nothing to drag.
  return nodes.isEmpty() ? nullptr : QorvaMimeTypes::CreateMimeData(nodes);
}

Qt::DropActions QorvaDataStorageTreeModel::supportedDragActions() const
{
  return Qt::CopyAction;
}

Qt::DropActions QorvaDataStorageTreeModel::supportedDropActions() const
{
  return Qt::IgnoreAction;
}

bool QorvaDataStorageTreeModel::canDropMimeData(const QMimeData *, Qt::DropAction, int, int, const QModelIndex &) const
{
  return false;
}
