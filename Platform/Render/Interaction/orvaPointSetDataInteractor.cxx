/*
 * Supplies the conditions and the action that a state machine needs to add points to the node's
 * point set. The conditions only inspect the event and the node; AddPoint changes the data and
 * requests a redraw.
 */
#include "orvaPointSetDataInteractor.h"

#include "orvaBaseRenderer.h"
#include "orvaDataNode.h"
#include "orvaInteractionEvent.h"
#include "orvaPointSet.h"
#include "orvaRenderingManager.h"

namespace orva
{

void PointSetDataInteractor::ConnectActionsAndFunctions()
{
  this->AddCondition("IsSliceWindow", [](const InteractionEvent * event) {
    return event->GetSender()->Is2D() && event->HasPositionInWorld();
  });
  this->AddCondition("HasPointSet", [this](const InteractionEvent *) {
    const DataNode * node = this->GetDataNode();
    // The cast also fails for a node without data or with data of another kind.
    return node != nullptr && dynamic_cast<const PointSet *>(node->GetData()) != nullptr;
  });
  this->AddAction("AddPoint", [this](InteractionEvent * event) { this->AddPoint(event); });
}

void PointSetDataInteractor::AddPoint(InteractionEvent * event)
{
  DataNode * node = this->GetDataNode();
  auto * points = node != nullptr ? dynamic_cast<PointSet *>(node->GetData()) : nullptr;
  // Checked again because a state machine may list the action without the HasPointSet condition.
  if (points == nullptr)
  {
    return;
  }
  // The position is not tested here, so a transition should carry IsSliceWindow; an event without
  // a world point would give the origin.
  points->InsertPoint(event->GetPositionInWorld(), 0);
  RenderingManager::GetInstance()->RequestUpdateAll();
}

} // namespace orva
