#ifndef orvaDataNodeSelection_h
#define orvaDataNodeSelection_h

#include "orvaDataNode.h"
#include "sylvISelection.h"

#include <QList>
#include <QMetaType>

namespace orva
{

/** The item role under which the workbench's item models give a row's data node, as a variant of
 *  orva::DataNode*. */
constexpr int DataNodeRole = Qt::UserRole + 64;

/** A selection of data nodes, in the order they were selected (the data manager publishes one). */
class DataNodeSelection : public sylv::ISelection
{
public:
  sylvObjectMacro(orva::DataNodeSelection)

    explicit DataNodeSelection(const QList<DataNode::Pointer> & nodes = QList<DataNode::Pointer>());

  bool IsEmpty() const override { return m_Nodes.isEmpty(); }
  QList<DataNode::Pointer> GetSelectedNodes() const { return m_Nodes; }
  int Size() const { return m_Nodes.size(); }

  /** The nodes of a selection that is a DataNodeSelection; empty for anything else. */
  static QList<DataNode::Pointer> NodesOf(const sylv::ISelection::ConstPointer & selection);

private:
  QList<DataNode::Pointer> m_Nodes;
};

} // namespace orva

Q_DECLARE_METATYPE(orva::DataNode *)

#endif
