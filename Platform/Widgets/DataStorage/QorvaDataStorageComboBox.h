#ifndef QorvaDataStorageComboBox_h
#define QorvaDataStorageComboBox_h

#include "orvaDataStorage.h"
#include "orvaNodePredicateBase.h"

#include <QComboBox>
#include <QMetaType>

#include <cstddef>
#include <functional>
#include <vector>

/** A combo box listing the nodes of a data storage that meet a predicate (all nodes without one),
 *  by name and in storage order. It follows the storage: nodes that are added, removed, renamed,
 *  or that start or stop meeting the predicate come and go at once (events from other threads are
 *  handled on the box's thread). As a QComboBox does, it selects the first node that appears in an
 *  empty box, and another one when the selected node goes; names are shown as plain text.
 *  OnSelectionChanged tells every change of the selected node (null: none). */
class QorvaDataStorageComboBox : public QComboBox
{
  Q_OBJECT

public:
  explicit QorvaDataStorageComboBox(QWidget * parent = nullptr);
  QorvaDataStorageComboBox(orva::DataStorage * storage, const orva::NodePredicateBase * predicate,
                           QWidget * parent = nullptr);
  ~QorvaDataStorageComboBox() override;

  /** Lists the nodes of `storage` (null: none) and follows its changes. */
  void SetDataStorage(orva::DataStorage * storage);
  orva::DataStorage * GetDataStorage() const { return m_Storage; }
  /** Lists only the nodes that meet `predicate` (null: every node). The box keeps the predicate. */
  void SetPredicate(const orva::NodePredicateBase * predicate);
  const orva::NodePredicateBase * GetPredicate() const { return m_Predicate; }

  /** The selected node; empty when nothing is selected. */
  orva::DataNode::Pointer GetSelectedNode() const;
  /** Selects `node` when it is listed; null or a node not listed clears the selection. */
  void SetSelectedNode(const orva::DataNode * node);
  /** The node listed at `index`; empty outside the list. */
  orva::DataNode::Pointer GetNode(int index) const;
  /** The index of `node` in the list, -1 when it is not listed. */
  int Find(const orva::DataNode * node) const;

signals:
  void OnSelectionChanged(const orva::DataNode * node);

private:
  void Listen();
  void StopListening();
  /** Runs `call` on the box's thread: at once when already there, else queued. */
  void OnOwnThread(std::function<void()> call);
  /** Brings the list in line with the storage; `leaving` is a node about to be removed. */
  void Refresh(const orva::DataNode * leaving = nullptr);
  void OnCurrentIndexChanged(int index);

  orva::DataStorage::Pointer m_Storage;
  orva::NodePredicateBase::ConstPointer m_Predicate;
  std::vector<orva::DataNode::Pointer> m_Nodes;
  orva::DataNode::Pointer m_Selected;
  std::size_t m_Added = 0;
  std::size_t m_Removed = 0;
  std::size_t m_Changed = 0;
};

Q_DECLARE_METATYPE(const orva::DataNode *)

#endif
