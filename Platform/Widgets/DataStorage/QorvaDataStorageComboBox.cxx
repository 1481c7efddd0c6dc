/*
 * Keeps the box's items in step with the storage nodes that match the predicate. Item i always
 * stands for m_Nodes[i], which is how an index becomes a node and back. Storage events are brought
 * to the widget's thread and end in Refresh, which edits the list in place. Index changes caused
 * by those edits or by the user reach OnCurrentIndexChanged, which signals only when the selected
 * node differs.
 */
#include "QorvaDataStorageComboBox.h"

#include <QThread>

#include <algorithm>

QorvaDataStorageComboBox::QorvaDataStorageComboBox(QWidget * parent)
  : QComboBox(parent)
{
  qRegisterMetaType<const orva::DataNode *>();
  connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &QorvaDataStorageComboBox::OnCurrentIndexChanged);
}

QorvaDataStorageComboBox::QorvaDataStorageComboBox(orva::DataStorage * storage, const orva::NodePredicateBase * predicate,
                                                   QWidget * parent)
  : QorvaDataStorageComboBox(parent)
{
  // Set directly, before the storage, so that the Refresh inside SetDataStorage already filters by
  // it.
  m_Predicate = predicate;
  this->SetDataStorage(storage);
}

QorvaDataStorageComboBox::~QorvaDataStorageComboBox()
{
  this->StopListening();
}

void QorvaDataStorageComboBox::SetDataStorage(orva::DataStorage * storage)
{
  if (storage == m_Storage)
  {
    return;
  }
  // Has to run while m_Storage still names the old storage, since the listeners are removed from
  // there.
  this->StopListening();
  m_Storage = storage;
  this->Listen();
  this->Refresh();
}

void QorvaDataStorageComboBox::SetPredicate(const orva::NodePredicateBase * predicate)
{
  m_Predicate = predicate;
  this->Refresh();
}

orva::DataNode::Pointer QorvaDataStorageComboBox::GetSelectedNode() const
{
  return this->GetNode(this->currentIndex());
}

void QorvaDataStorageComboBox::SetSelectedNode(const orva::DataNode * node)
{
  // A null or unlisted node gives -1, which clears the selection.
  this->setCurrentIndex(this->Find(node));
}

orva::DataNode::Pointer QorvaDataStorageComboBox::GetNode(int index) const
{
  if (index < 0 || index >= static_cast<int>(m_Nodes.size()))
  {
    return nullptr;
  }
  return m_Nodes[static_cast<std::size_t>(index)];
}

int QorvaDataStorageComboBox::Find(const orva::DataNode * node) const
{
  if (node == nullptr)
  {
    return -1;
  }
  const auto found = std::find(m_Nodes.begin(), m_Nodes.end(), node);
  return found == m_Nodes.end() ? -1 : static_cast<int>(found - m_Nodes.begin());
}

void QorvaDataStorageComboBox::Listen()
{
  if (!m_Storage)
  {
    return;
  }
  // The node is kept alive until the box has seen it, also when the call is queued.
  m_Added = m_Storage->AddNodeEvent.AddListener(
    [this](const orva::DataNode *) { this->OnOwnThread([this]() { this->Refresh(); }); });
  m_Removed = m_Storage->RemoveNodeEvent.AddListener([this](const orva::DataNode * node) {
    // Refresh leaves this node out even if the storage still lists it. Holding it also keeps its
    // address from being reused before a queued comparison.
    orva::DataNode::ConstPointer leaving(node);
    this->OnOwnThread([this, leaving]() { this->Refresh(leaving); });
  });
  m_Changed = m_Storage->ChangedNodeEvent.AddListener(
    [this](const orva::DataNode *) { this->OnOwnThread([this]() { this->Refresh(); }); });
}

void QorvaDataStorageComboBox::StopListening()
{
  if (!m_Storage)
  {
    return;
  }
  m_Storage->AddNodeEvent.RemoveListener(m_Added);
  m_Storage->RemoveNodeEvent.RemoveListener(m_Removed);
  m_Storage->ChangedNodeEvent.RemoveListener(m_Changed);
}

void QorvaDataStorageComboBox::OnOwnThread(std::function<void()> call)
{
  if (QThread::currentThread() == this->thread())
  {
    call();
    return;
  }
  // With `this` as the context object, Qt drops a call still pending when the box is destroyed.
  QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void QorvaDataStorageComboBox::Refresh(const orva::DataNode * leaving)
{
  std::vector<orva::DataNode::Pointer> wanted;
  if (m_Storage)
  {
    orva::DataStorage::SetOfObjects::ConstPointer nodes = m_Storage->GetSubset(m_Predicate);
    for (const orva::DataNode::Pointer & node : *nodes)
    {
      if (node.GetPointer() != leaving)
      {
        wanted.push_back(node);
      }
    }
  }
  // Nodes keep their order in the storage, so the list changes by removals and insertions only;
  // the box's own selection rules (first node into an empty box, a neighbour for a removed
  // selection) then hold, and each change of the selection is signalled once.
  for (int index = static_cast<int>(m_Nodes.size()) - 1; index >= 0; --index)
  {
    if (std::find(wanted.begin(), wanted.end(), m_Nodes[static_cast<std::size_t>(index)]) == wanted.end())
    {
      // m_Nodes changes before the item does, because removeItem can signal a new index at once
      // and the handler then looks it up in m_Nodes. The insertion below keeps the same order.
      m_Nodes.erase(m_Nodes.begin() + index);
      this->removeItem(index);
    }
  }
  for (std::size_t index = 0; index < wanted.size(); ++index)
  {
    const QString name = QString::fromStdString(wanted[index]->GetName());
    // What remains in m_Nodes follows the order of `wanted`, so a mismatch means a missing node.
    // With A, B, C listed and B, D, C wanted, the first loop drops A, then D is inserted at 1 and
    // C matches at 2.
    if (index >= m_Nodes.size() || m_Nodes[index] != wanted[index])
    {
      m_Nodes.insert(m_Nodes.begin() + static_cast<std::ptrdiff_t>(index), wanted[index]);
      this->insertItem(static_cast<int>(index), name);
    }
    else if (this->itemText(static_cast<int>(index)) != name)
    {
      this->setItemText(static_cast<int>(index), name);
    }
  }
}

void QorvaDataStorageComboBox::OnCurrentIndexChanged(int index)
{
  // The index also moves when a node before the selected one goes; that is no new selection.
  orva::DataNode::Pointer node = this->GetNode(index);
  if (node != m_Selected)
  {
    // Stored before the signal, so a slot that moves the index again is compared with the current
    // node. A cleared selection is signalled too, with null.
    m_Selected = node;
    emit OnSelectionChanged(node);
  }
}
