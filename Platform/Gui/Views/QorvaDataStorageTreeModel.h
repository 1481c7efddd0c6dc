#ifndef QorvaDataStorageTreeModel_h
#define QorvaDataStorageTreeModel_h

#include "orvaDataStorage.h"

#include <QAbstractItemModel>

#include <memory>

/** The nodes of a data storage as a tree: each node below its first source (top-level nodes at
 *  the top), siblings in storage order. One column: the node's name (editable), with a check box
 *  for its "visible" property; the node itself under orva::DataNodeRole. The model follows the
 *  storage's events (on the GUI thread; events from other threads are queued).
 *
 *  Nodes can be dragged, as copies only, in the format QorvaMimeTypes::DataNodePtrs (to views that
 *  take nodes, such as an archive's tree); the model takes no drops, so a drag can neither move
 *  nor remove a node. */
class QorvaDataStorageTreeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  explicit QorvaDataStorageTreeModel(QObject * parent = nullptr);
  ~QorvaDataStorageTreeModel() override;

  void SetDataStorage(orva::DataStorage * storage);
  orva::DataStorage * GetDataStorage() const { return m_Storage; }

  /** The node of an index (null for an invalid index). */
  orva::DataNode * GetNode(const QModelIndex & index) const;
  /** The index of a node (invalid when it is not in the model). */
  QModelIndex GetIndex(const orva::DataNode * node) const;

  QModelIndex index(int row, int column, const QModelIndex & parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex & child) const override;
  int rowCount(const QModelIndex & parent = QModelIndex()) const override;
  int columnCount(const QModelIndex & parent = QModelIndex()) const override;
  QVariant data(const QModelIndex & index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex & index, const QVariant & value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex & index) const override;
  QStringList mimeTypes() const override;
  /** The nodes of the indexes, each once, in the order given. */
  QMimeData * mimeData(const QModelIndexList & indexes) const override;
  Qt::DropActions supportedDragActions() const override;
  Qt::DropActions supportedDropActions() const override;
  bool canDropMimeData(const QMimeData *, Qt::DropAction, int, int, const QModelIndex &) const override;

private:
  struct Item;

  void Rebuild(const orva::DataNode * without = nullptr);
  void NodeAdded(const orva::DataNode * node);
  void NodeRemoved(const orva::DataNode * node);
  void NodeChanged(const orva::DataNode * node);
  void Disconnect();
  Item * FindItem(Item * item, const orva::DataNode * node) const;
  QModelIndex IndexOf(Item * item) const;

  orva::DataStorage::Pointer m_Storage;
  std::unique_ptr<Item> m_Root;
  std::size_t m_Added = 0;
  std::size_t m_Removed = 0;
  std::size_t m_Changed = 0;
};

#endif
