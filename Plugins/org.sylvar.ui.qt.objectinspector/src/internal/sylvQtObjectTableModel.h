#ifndef sylvQtObjectTableModel_h
#define sylvQtObjectTableModel_h

#include <QAbstractItemModel>
#include <QHash>
#include <QList>

#include <memory>

class QTimer;

namespace sylv
{

class DebugObjectListener;
class Object;
struct ObjectItem;

/** The live objects of the framework's tracing registry (sylv::DebugUtil) as a tree: one row per
 *  class (its name and number of instances), below it one row per instance (its reference count),
 *  below that one row per smart pointer that refers to the instance (its id, and the breakpoint
 *  picture when it has a breakpoint). Column 1 marks classes and instances for tracing. The item
 *  of every row is in its Qt::UserRole (a void pointer to the ObjectItem).
 *
 *  A listener keeps it live: new instances are collected and shown together every 500 ms,
 *  destroyed instances and every smart-pointer change at once. An instance that another thread
 *  made waits until a smart pointer has held it (its class is not known before; see
 *  DebugUtil::GetClassNameOf). Objects are read only through the
 *  registry, which knows whether they still live, so that an object dropped on another thread
 *  (whose notification is still on its way) is never touched. Lives on the GUI thread. */
class QtObjectTableModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  /** A role of ours: the class name of a row's class (for class, instance and smart-pointer rows
   *  alike), by which the object browser filters. */
  static constexpr int ClassNameRole = Qt::UserRole + 1;

  explicit QtObjectTableModel(QObject * parent = nullptr);
  ~QtObjectTableModel() override;

  static ObjectItem * ItemOf(const QModelIndex & index);

  QModelIndex index(int row, int column, const QModelIndex & parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex & index) const override;
  int rowCount(const QModelIndex & parent = QModelIndex()) const override;
  int columnCount(const QModelIndex & parent = QModelIndex()) const override;
  QVariant data(const QModelIndex & index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex & index) const override;
  bool setData(const QModelIndex & index, const QVariant & value, int role = Qt::EditRole) override;

  /** Drops every class row (new instances still waiting stay) and resets the registry's summary. */
  void ResetData();
  /** Sets or removes the breakpoint of a smart-pointer row and shows it; other rows: nothing. */
  void SetBreakpoint(const QModelIndex & index, bool enabled);

  // The registry's notifications (DebugObjectListener).
  void ObjectCreated(const Object * object);
  void ObjectDestroyed(const Object * object);
  void SmartPointerCreated(unsigned int id, const Object * object);
  void SmartPointerDestroyed(unsigned int id, const Object * object);

public slots:
  /** Shows the instances created since the last call under their classes. */
  void UpdatePendingData();

private:
  QModelIndex IndexOf(ObjectItem * item, int column = 0) const;
  ObjectItem * ClassItem(const QString & className) const;
  ObjectItem * PendingItem(const Object * object) const;
  QString ClassNameOf(const ObjectItem * item) const;
  /** The row changed (its reference count, its breakpoint), and so did the header's total. */
  void RowChanged(ObjectItem * item);

  QList<ObjectItem *> m_ClassItems;
  QList<ObjectItem *> m_PendingItems;
  QHash<const Object *, ObjectItem *> m_ShownInstances;
  std::unique_ptr<DebugObjectListener> m_Listener;
  QTimer * m_Timer;
};

} // namespace sylv

#endif
