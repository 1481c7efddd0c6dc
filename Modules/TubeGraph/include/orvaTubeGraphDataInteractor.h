#ifndef orvaTubeGraphDataInteractor_h
#define orvaTubeGraphDataInteractor_h

#include "orvaDataInteractor.h"
#include "orvaTubeGraph.h"

namespace orva
{

class TubeGraphProperty;

/** Selects the tubes of the tube graph of its node by picking them in a 3-D window, and chooses a
 *  new root. With the module's files "TubeGraphInteraction.xml" and "TubeGraphConfig.xml"
 *  (nub::ModuleRegistry::GetModule("OrvaTubeGraph")), Shift and a left click on a tube picks it
 *  (the navigation keeps plain clicks and drags); a click beside the tubes is left to the
 *  navigation.
 *
 *  What a pick does depends on the action mode and, while tubes are selected, on the activation
 *  mode. The selection is the graph's TubeGraphProperty (its active tubes; a property is made when
 *  the graph has none); the windows are asked to redraw after every change.
 *
 *  Actions for state machines: "SelectTube", "StartPath", "FinishPath", "SelectRoot". Conditions:
 *  "IsOverTube" (the event comes from a 3-D window and a visible tube is under the mouse),
 *  "IsSelectingTubes" (an action mode that selects tubes and an activation mode other than None),
 *  "IsPointToPoint" (tubes are selected from point to point), "IsSelectingRoot". Parameter of the
 *  event configuration: "PickTolerance", how many pixels beside a tube still pick it (3 when
 *  missing). */
class TubeGraphDataInteractor : public DataInteractor
{
public:
  using Self = TubeGraphDataInteractor;
  using Superclass = DataInteractor;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using TubeDescriptorType = TubeGraph::TubeDescriptorType;

  itkNewMacro(Self);
  itkTypeMacro(TubeGraphDataInteractor, DataInteractor);

  /** Which tubes a pick selects. */
  enum ActivationMode : int
  {
    /** None. */
    None = 0,
    /** The picked tube alone; picking the one selected tube again deselects it. */
    Single = 1,
    /** The tubes from the picked one to the root tube. */
    ToRoot = 2,
    /** The picked tube and every tube beyond it, away from the root. */
    ToPeriphery = 3,
    /** The first pick selects its tube, the second the tubes from the first to it. */
    Points = 4,
    /** Each pick adds its tube to the selection, or takes a selected one out. */
    Multiple = 5
  };

  /** What the user is doing with the tubes (the tabs of the tube graph view). */
  enum ActionMode : int
  {
    /** Labelling: picks select tubes. */
    AttributationMode = 0,
    /** Annotating one tube: a pick selects its tube alone (every activation mode but None works
     *  as Single). */
    AnnotationMode = 1,
    /** Editing the graph: picks select tubes. */
    EditMode = 2,
    /** A pick makes its tube the root. */
    RootMode = 3,
    /** Reading about the graph: picks select nothing. */
    InformationMode = 4
  };

  /** A change of either mode forgets the picked tubes; values outside the enumerations are
   *  refused (the mode stays as it was). */
  void SetActivationMode(ActivationMode mode);
  ActivationMode GetActivationMode() const { return m_ActivationMode; }
  void SetActionMode(ActionMode mode);
  ActionMode GetActionMode() const { return m_ActionMode; }

  /** Forgets the picked tubes: the last one, and the start of a selection from point to point
   *  (the next pick starts anew). The selection in the property stays. */
  void ResetPickedTubes();
  /** The tube picked last; TubeGraph::ErrorTube() when none (or after ResetPickedTubes). */
  TubeDescriptorType GetLastPickedTube() const { return m_LastPickedTube; }

  /** The tube under the mouse of an event of a 3-D window (the nearest one along the line of
   *  sight, among the tubes shown); TubeGraph::ErrorTube() for other events. */
  TubeDescriptorType PickTube(const InteractionEvent * event) const;

protected:
  TubeGraphDataInteractor() = default;
  ~TubeGraphDataInteractor() override = default;

  void ConnectActionsAndFunctions() override;
  void DataNodeChanged() override;

private:
  TubeGraph * GetGraph() const;
  /** The graph's property; made and set on the graph when it has none. Null without a graph. */
  TubeGraphProperty * GetOrMakeProperty() const;
  /** The activation mode that picks follow in the current action mode. */
  ActivationMode EffectiveActivationMode() const;

  void SelectTube();
  void StartPath();
  void FinishPath();
  void SelectRoot();
  /** Remembers the pick and asks for a redraw. */
  void Picked(const TubeDescriptorType & tube);

  ActivationMode m_ActivationMode = None;
  ActionMode m_ActionMode = AttributationMode;
  TubeDescriptorType m_LastPickedTube = TubeGraph::ErrorTube();
  TubeDescriptorType m_PathStart = TubeGraph::ErrorTube();
  /** The tube "IsOverTube" found under the event the transition is checked for. */
  mutable TubeDescriptorType m_TubeUnderMouse = TubeGraph::ErrorTube();
};

} // namespace orva

#endif
