/*
 * Turns mouse picks in a 3D render window into changes of the tube graph in the data node: which
 * tubes are active, or which tube is the root. Conditions and actions are registered by name for
 * the interaction's state machine; a condition picks the tube and stores it, and the actions work
 * on that stored tube. The action mode and the activation mode together decide what a pick does.
 * Active tubes are kept in the graph's TubeGraphProperty, while the root is set on the graph
 * itself.
 */
#include "orvaTubeGraphDataInteractor.h"

#include "orvaBaseRenderer.h"
#include "orvaDataNode.h"
#include "orvaInteractionEvent.h"
#include "orvaRenderingManager.h"
#include "orvaTubeGraphPicking.h"
#include "orvaTubeGraphProperty.h"
#include "orvaTubeGraphVtkMapper3D.h"

#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <cmath>
#include <cstdlib>

namespace orva
{
namespace
{

Point3D ToPoint(const double * values)
{
  Point3D point;
  for (unsigned int i = 0; i < 3; ++i)
  {
    point[i] = values[i];
  }
  return point;
}

/** The root vertex first: the end where the vessel ends (the only end without other tubes), else
 *  the end nearer the present root, else as picked. */
TubeGraph::TubeDescriptorType OrientAsRoot(const TubeGraph & graph, const TubeGraph::TubeDescriptorType & tube)
{
  // A vertex of degree 1 belongs to this tube alone. For the picked tube (4,7) with degree 3 at
  // vertex 4 and degree 1 at vertex 7, the result is (7,4).
  const bool firstIsEnd = graph.GetDegree(tube.first) == 1;
  const bool secondIsEnd = graph.GetDegree(tube.second) == 1;
  if (firstIsEnd != secondIsEnd)
  {
    return firstIsEnd ? tube : TubeGraph::TubeDescriptorType(tube.second, tube.first);
  }
  // Reached when both ends are free or neither is. Only a path of two or more tubes is used; an
  // empty path, or one that holds a single tube, leaves the picked order as it is.
  const std::vector<TubeGraph::TubeDescriptorType> way = graph.GetPathBetweenTubes(graph.GetRootTube(), tube);
  return way.size() > 1 ? way.back() : tube;
}

} // namespace

void TubeGraphDataInteractor::SetActivationMode(ActivationMode mode)
{
  // Values outside the enumeration are ignored. Setting the present mode again is ignored too, so
  // it does not throw away a path that has been started.
  if (mode < None || mode > Multiple || mode == m_ActivationMode)
  {
    return;
  }
  m_ActivationMode = mode;
  this->ResetPickedTubes();
}

void TubeGraphDataInteractor::SetActionMode(ActionMode mode)
{
  if (mode < AttributationMode || mode > InformationMode || mode == m_ActionMode)
  {
    return;
  }
  m_ActionMode = mode;
  this->ResetPickedTubes();
}

void TubeGraphDataInteractor::ResetPickedTubes()
{
  // Forgets the last pick and the start of an unfinished path and puts the state machine back to
  // its start, so that no tube remembered under the former mode or data is used later. The active
  // tubes in the property stay as they are.
  m_LastPickedTube = TubeGraph::ErrorTube();
  m_PathStart = TubeGraph::ErrorTube();
  this->ResetToStartState();
}

void TubeGraphDataInteractor::DataNodeChanged()
{
  // The remembered descriptors name tubes of the former data and mean nothing in the new one.
  this->ResetPickedTubes();
}

TubeGraph * TubeGraphDataInteractor::GetGraph() const
{
  DataNode * node = this->GetDataNode();
  return node != nullptr ? dynamic_cast<TubeGraph *>(node->GetData()) : nullptr;
}

TubeGraphProperty * TubeGraphDataInteractor::GetOrMakeProperty() const
{
  // The result is null only when there is no graph. Callers that use both therefore need to test
  // the property alone before they touch the graph.
  TubeGraph * graph = this->GetGraph();
  if (graph == nullptr)
  {
    return nullptr;
  }
  auto * property = dynamic_cast<TubeGraphProperty *>(graph->GetProperty(TubeGraphProperty::Key));
  if (property == nullptr)
  {
    TubeGraphProperty::Pointer made = TubeGraphProperty::New();
    graph->SetProperty(TubeGraphProperty::Key, made);
    property = made;
  }
  return property;
}

TubeGraphDataInteractor::ActivationMode TubeGraphDataInteractor::EffectiveActivationMode() const
{
  // Annotation mode narrows every selecting mode to one tube: with ToRoot set, a pick there acts
  // as Single. Root mode and information mode activate nothing, whatever the activation mode is.
  switch (m_ActionMode)
  {
    case AttributationMode:
    case EditMode:
      return m_ActivationMode;
    case AnnotationMode:
      return m_ActivationMode == None ? None : Single;
    default:
      return None;
  }
}

TubeGraphDataInteractor::TubeDescriptorType TubeGraphDataInteractor::PickTube(const InteractionEvent * event) const
{
  const TubeGraph * graph = this->GetGraph();
  BaseRenderer * renderer = event != nullptr ? event->GetSender() : nullptr;
  // Each test guards a step below: the ray needs a mouse position in the world and a 3D camera,
  // and the display height is a divisor.
  if (graph == nullptr || renderer == nullptr || renderer->Is2D() || !event->IsMouseEvent() ||
      !event->HasPositionInWorld() || renderer->GetDisplayHeight() <= 0)
  {
    return TubeGraph::ErrorTube();
  }
  // The line of sight through the point under the mouse on the focal plane.
  vtkCamera * camera = renderer->GetVtkRenderer()->GetActiveCamera();
  const Point3D position = ToPoint(camera->GetPosition());
  const Point3D focal = ToPoint(camera->GetFocalPoint());
  const Point3D target = event->GetPositionInWorld();
  Point3D origin = position;
  // In perspective, the rays fan out from the camera position through the point under the mouse.
  Vector3D direction = target - position;
  double halfHeight = 0.0;
  if (camera->GetParallelProjection())
  {
    // In parallel projection all rays share the viewing direction. The origin is moved back from
    // the point under the mouse by the distance from camera to focal point, so depth is counted
    // from the camera's level.
    direction = focal - position;
    origin = target - direction;
    halfHeight = camera->GetParallelScale();
  }
  else
  {
    // The view angle is the full angle in degrees, so dividing by 360 instead of 180 gives half of
    // it in radians. With 30 degrees and a focal distance of 100, half the height is about 26.8;
    // on a display 536 pixels high, one pixel then covers about 0.1.
    halfHeight = (focal - position).GetNorm() * std::tan(camera->GetViewAngle() * M_PI / 360.0);
  }
  const double millimetresPerPixel = 2.0 * halfHeight / renderer->GetDisplayHeight();
  // The tolerance is given in pixels, so it stays the same on the screen at every zoom. Text that
  // is no number reads as 0, and negative values are raised to 0 below.
  const double pixels = std::atof(this->GetEventConfig().GetParameter("PickTolerance", "3").c_str());

  // Centre lines are thin lines: only the tolerance around them counts.
  bool drawTubes = true;
  this->GetDataNode()->GetBoolProperty(TubeGraphVtkMapper3D::DrawTubesKey, drawTubes, renderer);
  // May be null when nothing has been activated, labelled or annotated yet; then all tubes can be
  // picked. Otherwise the ray passes through tubes that a label hides.
  const auto * property = dynamic_cast<const TubeGraphProperty *>(graph->GetProperty(TubeGraphProperty::Key));
  return PickTubeOnRay(*graph, property, origin, direction, std::max(0.0, pixels) * millimetresPerPixel,
                       drawTubes ? 1.0 : 0.0)
    .tube;
}

void TubeGraphDataInteractor::ConnectActionsAndFunctions()
{
  // This condition has a side effect: it stores the tube for the actions. It must be evaluated for
  // the same event before one of them runs, or they work on an older pick.
  this->AddCondition("IsOverTube", [this](const InteractionEvent * event) {
    m_TubeUnderMouse = this->PickTube(event);
    return m_TubeUnderMouse != TubeGraph::ErrorTube();
  });
  this->AddCondition("IsSelectingTubes",
                     [this](const InteractionEvent *) { return this->EffectiveActivationMode() != None; });
  this->AddCondition("IsPointToPoint",
                     [this](const InteractionEvent *) { return this->EffectiveActivationMode() == Points; });
  this->AddCondition("IsSelectingRoot", [this](const InteractionEvent *) { return m_ActionMode == RootMode; });
  this->AddAction("SelectTube", [this](InteractionEvent *) { this->SelectTube(); });
  this->AddAction("StartPath", [this](InteractionEvent *) { this->StartPath(); });
  this->AddAction("FinishPath", [this](InteractionEvent *) { this->FinishPath(); });
  this->AddAction("SelectRoot", [this](InteractionEvent *) { this->SelectRoot(); });
}

void TubeGraphDataInteractor::SelectTube()
{
  TubeGraph * graph = this->GetGraph();
  TubeGraphProperty * property = this->GetOrMakeProperty();
  const TubeDescriptorType tube = m_TubeUnderMouse;
  if (property == nullptr)
  {
    return;
  }
  switch (this->EffectiveActivationMode())
  {
    case Single:
    {
      // Has to be worked out before the deactivation below wipes the answer. A click on the only
      // active tube switches it off; any other click leaves just the picked tube active.
      const bool aloneSelected = property->GetNumberOfActiveTubes() == 1 && property->IsTubeActive(tube);
      property->DeactivateAllTubes();
      if (!aloneSelected)
      {
        property->SetTubeActive(tube, true);
      }
      break;
    }
    case Multiple:
      property->SetTubeActive(tube, !property->IsTubeActive(tube));
      break;
    case ToRoot:
    {
      std::vector<TubeDescriptorType> way = graph->GetPathBetweenTubes(tube, graph->GetRootTube());
      if (way.empty())
      {
        way.push_back(tube); // no root, or the root is not reached from here
      }
      property->DeactivateAllTubes();
      property->SetTubesActive(way);
      break;
    }
    case ToPeriphery:
      property->DeactivateAllTubes();
      property->SetTubesActive(graph->GetPeripheryOfTube(tube));
      break;
    // None selects nothing, and Points runs through StartPath and FinishPath instead. Returning
    // here leaves the last picked tube unchanged.
    default:
      return;
  }
  this->Picked(tube);
}

void TubeGraphDataInteractor::StartPath()
{
  TubeGraphProperty * property = this->GetOrMakeProperty();
  if (property == nullptr)
  {
    return;
  }
  property->DeactivateAllTubes();
  property->SetTubeActive(m_TubeUnderMouse, true);
  m_PathStart = m_TubeUnderMouse;
  this->Picked(m_TubeUnderMouse);
}

void TubeGraphDataInteractor::FinishPath()
{
  TubeGraph * graph = this->GetGraph();
  TubeGraphProperty * property = this->GetOrMakeProperty();
  if (property == nullptr)
  {
    return;
  }
  // The graph may have been edited since StartPath, so the start tube need not exist any more; the
  // fallback below checks for it.
  std::vector<TubeDescriptorType> way = graph->GetPathBetweenTubes(m_PathStart, m_TubeUnderMouse);
  if (way.empty())
  {
    // Tubes of parts that do not meet: the two alone (the first while it is still there).
    way = { m_TubeUnderMouse };
    if (graph->HasEdge(m_PathStart))
    {
      way.insert(way.begin(), m_PathStart);
    }
  }
  property->DeactivateAllTubes();
  property->SetTubesActive(way);
  // The path is complete, so its start must not serve a later one.
  m_PathStart = TubeGraph::ErrorTube();
  this->Picked(m_TubeUnderMouse);
}

void TubeGraphDataInteractor::SelectRoot()
{
  TubeGraph * graph = this->GetGraph();
  if (graph == nullptr)
  {
    return;
  }
  // Needs only the graph, so no property is made for it. The active tubes stay as they are.
  graph->SetRootTube(OrientAsRoot(*graph, m_TubeUnderMouse));
  this->Picked(m_TubeUnderMouse);
}

void TubeGraphDataInteractor::Picked(const TubeDescriptorType & tube)
{
  // Called as the last step of the actions, so that the requested redraw of all windows shows the
  // finished change.
  m_LastPickedTube = tube;
  RenderingManager::GetInstance()->RequestUpdateAll();
}

} // namespace orva
