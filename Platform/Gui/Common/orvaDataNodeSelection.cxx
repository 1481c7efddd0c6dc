/*
 * Stores the nodes of a selection and gets them back from a general selection pointer by
 * dynamic_cast, where a failed cast gives an empty list.
 */
#include "orvaDataNodeSelection.h"

namespace orva
{

DataNodeSelection::DataNodeSelection(const QList<DataNode::Pointer> & nodes)
  : m_Nodes(nodes)
{
}

QList<DataNode::Pointer> DataNodeSelection::NodesOf(const sylv::ISelection::ConstPointer & selection)
{
  const auto * nodes = dynamic_cast<const DataNodeSelection *>(selection.GetPointer());
  return nodes ? nodes->GetSelectedNodes() : QList<DataNode::Pointer>();
}

} // namespace orva
