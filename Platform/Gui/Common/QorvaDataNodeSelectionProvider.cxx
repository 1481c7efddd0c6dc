/*
 * Translates between selected item-view rows and data nodes. While a selection model is set, it is
 * the only state: GetSelection reads it, SetSelection writes it, and its selectionChanged signal
 * triggers the message to listeners. m_Selection is used only when there is no model.
 */
#include "QorvaDataNodeSelectionProvider.h"

namespace
{

/** The first index (column 0) at or below `parent` that holds `node`. */
QModelIndex FindNode(const QAbstractItemModel * model, const orva::DataNode * node, const QModelIndex & parent)
{
  // Searches depth first, so a node's subtree is finished before its next sibling is tried.
  for (int row = 0; row < model->rowCount(parent); ++row)
  {
    const QModelIndex index = model->index(row, 0, parent);
    if (index.data(orva::DataNodeRole).value<orva::DataNode *>() == node)
    {
      return index;
    }
    const QModelIndex below = FindNode(model, node, index);
    if (below.isValid())
    {
      return below;
    }
  }
  return QModelIndex();
}

} // namespace

QorvaDataNodeSelectionProvider::QorvaDataNodeSelectionProvider(QItemSelectionModel * model)
{
  SetItemSelectionModel(model);
}

QorvaDataNodeSelectionProvider::~QorvaDataNodeSelectionProvider()
{
  disconnect(m_Connection);
}

void QorvaDataNodeSelectionProvider::SetItemSelectionModel(QItemSelectionModel * model)
{
  // Without this, changes in the previous model would still be sent to listeners. m_Model is a
  // QPointer and turns null when the model is deleted, after which the provider works as one
  // without a model.
  disconnect(m_Connection);
  m_Model = model;
  if (model)
  {
    m_Connection = connect(model, &QItemSelectionModel::selectionChanged, this,
                           &QorvaDataNodeSelectionProvider::ModelSelectionChanged);
  }
}

QList<orva::DataNode::Pointer> QorvaDataNodeSelectionProvider::SelectedNodes() const
{
  QList<orva::DataNode::Pointer> nodes;
  if (!m_Model)
  {
    return nodes;
  }
  // The selection's ranges come in the order the user made them.
  for (const QItemSelectionRange & range : m_Model->selection())
  {
    for (int row = range.top(); row <= range.bottom(); ++row)
    {
      // Taking column 0 gives one node per row of the range, however many columns the range spans.
      const QModelIndex index = m_Model->model()->index(row, 0, range.parent());
      nodes << orva::DataNode::Pointer(index.data(orva::DataNodeRole).value<orva::DataNode *>());
    }
  }
  return nodes;
}

sylv::ISelection::ConstPointer QorvaDataNodeSelectionProvider::GetSelection() const
{
  if (m_Model)
  {
    return sylv::ISelection::ConstPointer(new orva::DataNodeSelection(SelectedNodes()));
  }
  return m_Selection;
}

void QorvaDataNodeSelectionProvider::SetSelection(const sylv::ISelection::ConstPointer & selection)
{
  if (!m_Model)
  {
    m_Selection = selection;
    SelectionChanged.Send(selection);
    return;
  }
  const QList<orva::DataNode::Pointer> nodes = orva::DataNodeSelection::NodesOf(selection);
  QItemSelection rows;
  const QAbstractItemModel * model = m_Model->model();
  for (const orva::DataNode::Pointer & node : nodes)
  {
    const QModelIndex found = FindNode(model, node.GetPointer(), QModelIndex());
    if (found.isValid())
    {
      rows.select(found, found);
    }
  }
  // Nothing is sent here directly: the model's selectionChanged signal reaches
  // ModelSelectionChanged, which sends. Nodes that were not found are left out, and an empty list
  // clears the selection. If the rows are already the selected ones, the model emits no signal and
  // listeners hear nothing.
  m_Model->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void QorvaDataNodeSelectionProvider::ModelSelectionChanged()
{
  SelectionChanged.Send(GetSelection());
}
