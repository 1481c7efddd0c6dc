#ifndef orvaDataInteractor_h
#define orvaDataInteractor_h

#include "orvaEventStateMachine.h"

namespace orva
{

class DataNode;

/** An EventStateMachine bound to one data node: it takes the interaction events of every render
 *  window that shows the node (visible there), before the window's navigation does. Among the
 *  nodes of a window's storage, interactors of nodes with a higher "layer" are asked first;
 *  the first that takes an event ends its handling.
 *
 *    auto interactor = orva::PointSetDataInteractor::New();
 *    interactor->LoadStateMachine("PointSet.xml", nub::ModuleRegistry::GetModule("OrvaRender"));
 *    interactor->SetEventConfig("PointSetConfig.xml", nub::ModuleRegistry::GetModule("OrvaRender"));
 *    interactor->SetDataNode(node);   // the node keeps it (node->GetDataInteractor())
 *
 *  The node holds its interactor; the interactor only watches its node. */
class DataInteractor : public EventStateMachine
{
public:
  using Self = DataInteractor;
  using Superclass = EventStateMachine;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(DataInteractor, EventStateMachine);

  /** Attaches the interactor to `node` (replacing the node's interactor, leaving its previous
   *  node), or detaches it with null. The state machine goes back to its start. */
  void SetDataNode(DataNode * node);
  /** The node the interactor is attached to; null when detached (also when the node took another
   *  interactor since, or is gone). */
  DataNode * GetDataNode() const;

  /** The interactor of a node, when it has one of this kind. */
  static DataInteractor * GetDataInteractorOf(const DataNode * node);

protected:
  DataInteractor() = default;
  ~DataInteractor() override;

  /** Called after the interactor was attached to a node or detached. */
  virtual void DataNodeChanged() {}

private:
  void Watch(DataNode * node);
  void NodeDeleted();

  DataNode * m_DataNode = nullptr; // watched: cleared when the node goes
  unsigned long m_DeleteObserver = 0;
};

} // namespace orva

#endif
