#ifndef orvaEventStateMachine_h
#define orvaEventStateMachine_h

#include "orvaInteractionEventHandler.h"
#include "orvaStateMachine.h"

#include <functional>
#include <map>
#include <string>

namespace orva
{

class InteractionEvent;

/** An interaction event handler driven by a StateMachine read from XML: the EventConfig names an
 *  event's inputs, the current state's transitions on those inputs are tried in order, and the
 *  first whose conditions hold fires (its actions run, the machine moves on).
 *
 *  A subclass gives the names that its state machine files use to its own operations, in
 *  ConnectActionsAndFunctions:
 *
 *    void MyInteractor::ConnectActionsAndFunctions()
 *    {
 *      AddCondition("IsOverTube", [this](const InteractionEvent * event) { return ...; });
 *      AddAction("SelectTube", [this](InteractionEvent * event) { ... });
 *    }
 *
 *  and loads its files: LoadStateMachine("TubeGraphInteraction.xml", module) and
 *  SetEventConfig("TubeGraphConfig.xml", module). A state machine that names an action or
 *  condition the handler does not know is refused. */
class EventStateMachine : public InteractionEventHandler
{
public:
  using Self = EventStateMachine;
  using Superclass = InteractionEventHandler;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using ActionFunction = std::function<void(InteractionEvent *)>;
  using ConditionFunction = std::function<bool(const InteractionEvent *)>;

  itkTypeMacro(EventStateMachine, InteractionEventHandler);

  /** Reads the state machine from the resource `file` of `module`, or from the file `file` when
   *  no module is given, and starts it in its start state. On failure logs the reason, keeps the
   *  state machine it had and returns false. */
  bool LoadStateMachine(const std::string & file, const nub::Module * module = nullptr);
  bool IsStateMachineLoaded() const { return !m_StateMachine.IsEmpty(); }

  /** Fires the first transition of the current state that the event's inputs and the conditions
   *  allow; returns whether one fired (the event is then taken). */
  bool HandleEvent(InteractionEvent * event);

  const std::string & GetCurrentState() const { return m_CurrentState; }
  void ResetToStartState();

protected:
  EventStateMachine() = default;
  ~EventStateMachine() override = default;

  /** Where a subclass adds its actions and conditions; called once, before the first state
   *  machine is checked. */
  virtual void ConnectActionsAndFunctions() {}
  void AddAction(const std::string & name, ActionFunction action);
  void AddCondition(const std::string & name, ConditionFunction condition);

  /** Whether the handler considers the event at all; true by default. */
  virtual bool FilterEvent(const InteractionEvent * event);

private:
  bool Check(const StateMachine & machine, std::string & error) const;
  bool ConditionsHold(const StateMachine::Transition & transition, const InteractionEvent * event) const;

  StateMachine m_StateMachine;
  std::string m_CurrentState;
  std::map<std::string, ActionFunction> m_Actions;
  std::map<std::string, ConditionFunction> m_Conditions;
  bool m_Connected = false;
};

} // namespace orva

#endif
