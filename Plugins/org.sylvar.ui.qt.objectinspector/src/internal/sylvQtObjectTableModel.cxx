/*
 * Keeps the tree of live objects and answers the view from it. The constructor fills the tree from
 * the registry; later the listener calls the created and destroyed methods, which update it. A new
 * object first waits in m_PendingItems until the timer runs UpdatePendingData, which puts it under
 * its class and enters it in m_ShownInstances, where its item is found by address. An object has
 * an item in at most one of the two. Indexes carry their item as internal pointer, so each change
 * of the rows is bracketed by begin and end calls.
 */
#include "sylvQtObjectTableModel.h"

#include "sylvDebugBreakpointManager.h"
#include "sylvDebugObjectListener.h"
#include "sylvDebugUtil.h"
#include "sylvObjectItem.h"

#include <QIcon>
#include <QTimer>

namespace sylv
{

QtObjectTableModel::QtObjectTableModel(QObject * parent)
  : QAbstractItemModel(parent)
  , m_Listener(new DebugObjectListener(this))
  , m_Timer(new QTimer(this))
{
  // Listening before the registry is read: an object that another thread makes meanwhile is
  // announced (and skipped below when the registry lists it too), one it drops is never shown.
  DebugUtil::AddObjectListener(m_Listener.get());
  for (const Object * object : DebugUtil::GetRegisteredObjects())
  {
    const QString className = DebugUtil::GetClassNameOf(object);
    // Null is tested here and empty only further down, because a null QString is empty too and
    // would otherwise be taken for an object still being made.
    if (className.isNull() || m_ShownInstances.contains(object) || PendingItem(object))
    {
      continue;
    }
    auto * instance = new ObjectItem(object);
    // Pointers made before the listener was added are not announced to it, so they are read here.
    for (unsigned int id : DebugUtil::GetSmartPointerIDs(object, QList<unsigned int>()))
    {
      instance->Append(new ObjectItem(id));
    }
    if (className.isEmpty())
    {
      m_PendingItems.append(instance); // another thread is still making it: shown once it is made
      continue;
    }
    ObjectItem * classItem = ClassItem(className);
    if (!classItem)
    {
      classItem = new ObjectItem(className);
      m_ClassItems.append(classItem);
    }
    classItem->Append(instance);
    m_ShownInstances.insert(object, instance);
  }
  connect(m_Timer, &QTimer::timeout, this, &QtObjectTableModel::UpdatePendingData);
  // The interval is in milliseconds: a new object appears about half a second after its creation
  // at the latest, unless its name is still missing or the event loop is busy.
  m_Timer->start(500);
}

QtObjectTableModel::~QtObjectTableModel()
{
  // Unregistered before anything is deleted, since a notification handed over after that would
  // work on freed items.
  DebugUtil::RemoveObjectListener(m_Listener.get());
  // Pending items hang under no class, so they need a deletion of their own; the class items take
  // their instances and pointers with them.
  qDeleteAll(m_PendingItems);
  qDeleteAll(m_ClassItems);
}

ObjectItem * QtObjectTableModel::ItemOf(const QModelIndex & index)
{
  // Asks through data() instead of reading internalPointer, so an index of the filter proxy gives
  // the item as well. An invalid index gives null.
  return static_cast<ObjectItem *>(index.data(Qt::UserRole).value<void *>());
}

QModelIndex QtObjectTableModel::index(int row, int column, const QModelIndex & parent) const
{
  // Only column 0 has children, in agreement with rowCount; a parent in column 1 gives an invalid
  // index.
  if (row < 0 || column < 0 || column >= 2 || (parent.isValid() && parent.column() != 0))
  {
    return QModelIndex();
  }
  const QList<ObjectItem *> & rows = parent.isValid() ? static_cast<ObjectItem *>(parent.internalPointer())->children
                                                      : m_ClassItems;
  return row < rows.size() ? createIndex(row, column, rows[row]) : QModelIndex();
}

QModelIndex QtObjectTableModel::parent(const QModelIndex & index) const
{
  const auto * item = index.isValid() ? static_cast<ObjectItem *>(index.internalPointer()) : nullptr;
  // A class item has no parent and so reports the invalid index, which stands for the root.
  return item && item->parent ? IndexOf(item->parent) : QModelIndex();
}

int QtObjectTableModel::rowCount(const QModelIndex & parent) const
{
  if (!parent.isValid())
  {
    return m_ClassItems.size();
  }
  return parent.column() == 0 ? static_cast<ObjectItem *>(parent.internalPointer())->children.size() : 0;
}

int QtObjectTableModel::columnCount(const QModelIndex &) const
{
  return 2;
}

QVariant QtObjectTableModel::data(const QModelIndex & index, int role) const
{
  if (!index.isValid())
  {
    return QVariant();
  }
  auto * item = static_cast<ObjectItem *>(index.internalPointer());
  // This role and the next are answered before the column is looked at, so either column of a row
  // leads to the item and its class name.
  if (role == Qt::UserRole)
  {
    return QVariant::fromValue(static_cast<void *>(item));
  }
  if (role == ClassNameRole)
  {
    return ClassNameOf(item);
  }
  if (index.column() == 0 && role == Qt::DisplayRole)
  {
    switch (item->type)
    {
      case ObjectItem::CLASS:
        // A class Image with three shown instances reads "Image (3)". The text depends on the
        // children, so RowChanged has to follow when their number changes.
        return QStringLiteral("%1 (%2)").arg(item->className).arg(item->children.size());
      case ObjectItem::INSTANCE:
        return QStringLiteral(" (References: %1)").arg(DebugUtil::GetReferenceCountOf(item->object));
      case ObjectItem::SMARTPOINTER:
        return QStringLiteral("SmartPointer (id: %1)").arg(item->id);
    }
  }
  if (index.column() == 0 && role == Qt::DecorationRole && item->type == ObjectItem::SMARTPOINTER &&
      DebugUtil::GetBreakpointManager()->BreakAtSmartpointer(item->id))
  {
    static const QIcon breakpoint(QStringLiteral(":/objectinspector/break-enabled.png"));
    return breakpoint;
  }
  if (index.column() == 1 && role == Qt::CheckStateRole && item->type != ObjectItem::SMARTPOINTER)
  {
    const bool traced = item->type == ObjectItem::CLASS ? DebugUtil::IsTraced(item->className)
                                                        : DebugUtil::IsTraced(item->object);
    return traced ? Qt::Checked : Qt::Unchecked;
  }
  return QVariant();
}

QVariant QtObjectTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
  {
    return QVariant();
  }
  if (section == 0)
  {
    // Counts the shown instances only: two classes with 3 and 4 give "Instances (7)", whatever is
    // still pending.
    int instances = 0;
    for (const ObjectItem * classItem : m_ClassItems)
    {
      instances += classItem->children.size();
    }
    return QStringLiteral("Instances (%1)").arg(instances);
  }
  return section == 1 ? QStringLiteral("Trace") : QVariant();
}

Qt::ItemFlags QtObjectTableModel::flags(const QModelIndex & index) const
{
  Qt::ItemFlags flags = QAbstractItemModel::flags(index);
  if (index.isValid() && index.column() == 1 &&
      static_cast<ObjectItem *>(index.internalPointer())->type != ObjectItem::SMARTPOINTER)
  {
    flags |= Qt::ItemIsUserCheckable;
  }
  return flags;
}

bool QtObjectTableModel::setData(const QModelIndex & index, const QVariant & value, int role)
{
  if (!index.isValid() || index.column() != 1 || role != Qt::CheckStateRole)
  {
    return false;
  }
  auto * item = static_cast<ObjectItem *>(index.internalPointer());
  // Anything but Qt::Checked, a partial check included, switches tracing off.
  const bool trace = value.toInt() == Qt::Checked;
  if (item->type == ObjectItem::CLASS)
  {
    trace ? DebugUtil::TraceClass(item->className) : DebugUtil::StopTracing(item->className);
  }
  else if (item->type == ObjectItem::INSTANCE)
  {
    trace ? DebugUtil::TraceObject(item->object) : DebugUtil::StopTracing(item->object);
  }
  emit dataChanged(index, index);
  // With three instances the signal covers rows 0 to 2 of column 1. Their parent must be the
  // class's index in column 0, because index() finds no children under column 1; without children
  // the last row would be -1.
  if (item->type == ObjectItem::CLASS && !item->children.isEmpty())
  {
    // Its instances are traced with it.
    emit dataChanged(this->index(0, 1, index.siblingAtColumn(0)),
                     this->index(item->children.size() - 1, 1, index.siblingAtColumn(0)));
  }
  return true;
}

// Empties the tree but leaves the pending items, which the next update shows. Objects shown before
// do not come back, and later notifications about them find no item and change nothing.
void QtObjectTableModel::ResetData()
{
  beginResetModel();
  qDeleteAll(m_ClassItems);
  m_ClassItems.clear();
  // The map points to instances just deleted with their classes, so it must be emptied along with
  // them.
  m_ShownInstances.clear();
  DebugUtil::ResetObjectSummary();
  endResetModel();
}

void QtObjectTableModel::SetBreakpoint(const QModelIndex & index, bool enabled)
{
  ObjectItem * item = ItemOf(index);
  if (!item || item->type != ObjectItem::SMARTPOINTER)
  {
    return;
  }
  DebugBreakpointManager * breakpoints = DebugUtil::GetBreakpointManager();
  enabled ? breakpoints->AddSmartpointerBreakpoint(item->id, nullptr) : breakpoints->RemoveSmartpointerBreakpoint(item->id);
  // The icon is looked up in the breakpoint manager when the row is painted, so the view has to be
  // told to ask again.
  RowChanged(item);
}

void QtObjectTableModel::ObjectCreated(const Object * object)
{
  // Made on another thread while the constructor read the registry, it may wait already: once is
  // enough (a second item would outlive the object).
  if (!m_ShownInstances.contains(object) && !PendingItem(object))
  {
    // Not shown at once, because an object still being made may have no class name yet;
    // UpdatePendingData asks for it.
    m_PendingItems.append(new ObjectItem(object));
  }
}

void QtObjectTableModel::ObjectDestroyed(const Object * object)
{
  // A queued notification may arrive after the object is gone, so its address serves only as a key
  // here and is not dereferenced.
  ObjectItem * instance = m_ShownInstances.value(object);
  if (!instance)
  {
    if (ObjectItem * pending = PendingItem(object))
    {
      m_PendingItems.removeOne(pending);
      delete pending;
    }
    return;
  }
  ObjectItem * classItem = instance->parent;
  const int row = classItem->RowOf(instance);
  beginRemoveRows(IndexOf(classItem), row, row);
  classItem->children.removeAt(row);
  m_ShownInstances.remove(object);
  endRemoveRows();
  // Deleted only after endRemoveRows, when the proxy and the view have dropped their indexes,
  // which hold this item's address.
  delete instance;
  // A class leaves the tree with its last instance, as a second removal of its own. Otherwise only
  // its label changes, for example from "(3)" to "(2)".
  if (classItem->children.isEmpty())
  {
    const int classRow = m_ClassItems.indexOf(classItem);
    beginRemoveRows(QModelIndex(), classRow, classRow);
    m_ClassItems.removeAt(classRow);
    endRemoveRows();
    delete classItem;
  }
  else
  {
    RowChanged(classItem);
  }
  emit headerDataChanged(Qt::Horizontal, 0, 0);
}

void QtObjectTableModel::SmartPointerCreated(unsigned int id, const Object * object)
{
  if (ObjectItem * instance = m_ShownInstances.value(object))
  {
    // The constructor may have read this id from the registry before the notification came. A
    // second child with the same id would stay behind, because SmartPointerDestroyed removes one
    // row.
    if (instance->RowOfSmartPointer(id) < 0)
    {
      const int row = instance->children.size();
      beginInsertRows(IndexOf(instance), row, row);
      instance->Append(new ObjectItem(id));
      endInsertRows();
    }
    // Done for a known id too, since the instance's label shows its reference count.
    RowChanged(instance);
  }
  else if (ObjectItem * pending = PendingItem(object))
  {
    if (pending->RowOfSmartPointer(id) < 0)
    {
      pending->Append(new ObjectItem(id));
    }
  }
}

void QtObjectTableModel::SmartPointerDestroyed(unsigned int id, const Object * object)
{
  ObjectItem * instance = m_ShownInstances.value(object);
  const bool shown = instance != nullptr;
  if (!shown)
  {
    // A pending instance has no row in the model, so its pointers change without any signals.
    instance = PendingItem(object);
  }
  const int row = instance ? instance->RowOfSmartPointer(id) : -1;
  if (row < 0)
  {
    return;
  }
  if (shown)
  {
    beginRemoveRows(IndexOf(instance), row, row);
  }
  delete instance->children.takeAt(row);
  if (shown)
  {
    endRemoveRows();
    RowChanged(instance);
  }
}

void QtObjectTableModel::UpdatePendingData()
{
  if (m_PendingItems.isEmpty())
  {
    return;
  }
  // Collected apart, because putting an unnamed item back into m_PendingItems would keep the loop
  // from ending.
  QList<ObjectItem *> unnamed;
  while (!m_PendingItems.isEmpty())
  {
    ObjectItem * instance = m_PendingItems.takeFirst();
    const QString className = DebugUtil::GetClassNameOf(instance->object);
    if (className.isNull())
    {
      delete instance; // already gone: its notification is on its way from another thread
      continue;
    }
    if (className.isEmpty())
    {
      unnamed.append(instance); // another thread is still making it: the next update shows it
      continue;
    }
    if (ObjectItem * classItem = ClassItem(className))
    {
      const int row = classItem->children.size();
      beginInsertRows(IndexOf(classItem), row, row);
      // Pointers recorded while the instance was waiting are already its children and appear with
      // it, without insertions of their own.
      classItem->Append(instance);
      m_ShownInstances.insert(instance->object, instance);
      endInsertRows();
      RowChanged(classItem);
    }
    else
    {
      auto * newClass = new ObjectItem(className);
      // Joined before the class is announced, so that the one insertion of the class row brings
      // the instance along.
      newClass->Append(instance);
      const int row = m_ClassItems.size();
      beginInsertRows(QModelIndex(), row, row);
      m_ClassItems.append(newClass);
      m_ShownInstances.insert(instance->object, instance);
      endInsertRows();
    }
  }
  m_PendingItems = unnamed;
  emit headerDataChanged(Qt::Horizontal, 0, 0);
}

QModelIndex QtObjectTableModel::IndexOf(ObjectItem * item, int column) const
{
  // Searches the list the item is in, so the cost grows with its siblings. The item must be in the
  // tree: for a pending one the row would be -1 and the index invalid.
  const int row = item->parent ? item->parent->RowOf(item) : m_ClassItems.indexOf(item);
  return createIndex(row, column, item);
}

ObjectItem * QtObjectTableModel::ClassItem(const QString & className) const
{
  for (ObjectItem * classItem : m_ClassItems)
  {
    if (classItem->className == className)
    {
      return classItem;
    }
  }
  return nullptr;
}

ObjectItem * QtObjectTableModel::PendingItem(const Object * object) const
{
  for (ObjectItem * pending : m_PendingItems)
  {
    if (pending->object == object)
    {
      return pending;
    }
  }
  return nullptr;
}

QString QtObjectTableModel::ClassNameOf(const ObjectItem * item) const
{
  // Climbs from a pointer in two steps and from an instance in one, which lets a row at any level
  // tell its class; a pending instance ends in a null string.
  while (item && item->type != ObjectItem::CLASS)
  {
    item = item->parent;
  }
  return item ? item->className : QString();
}

void QtObjectTableModel::RowChanged(ObjectItem * item)
{
  // Covers both columns, so one call serves a changed label, icon or trace mark.
  emit dataChanged(IndexOf(item, 0), IndexOf(item, 1));
}

} // namespace sylv
