/*
 * Runs a state machine, loaded from a file, on the events given to it. LoadStateMachine fills the
 * action and condition tables and checks the machine's names against them; until a machine is
 * loaded, HandleEvent refuses events. It then translates an event into input names, looks up
 * transitions from the current state and follows at most one.
 */
#include "orvaEventStateMachine.h"

#include "orvaInteractionEvent.h"
#include "orvaInteractionResource.h"

#include "lumlog.h"

#include <utility>

namespace orva
{

bool EventStateMachine::LoadStateMachine(const std::string & file, const nub::Module * module)
{
  if (!m_Connected)
  {
    // Done on the first load only, since the tables outlast later loads; they have to be filled
    // before Check looks names up.
    m_Connected = true;
    this->ConnectActionsAndFunctions();
  }
  QByteArray bytes;
  std::string error;
  StateMachine machine;
  // Each step runs only if the one before it succeeded, and all work on locals, so a failed load
  // keeps the former machine and state.
  if (!ReadInteractionFile(file, module, bytes, error) || !machine.Read(bytes, error) || !this->Check(machine, error))
  {
    LUM_ERROR << "State machine " << file << " of " << this->GetNameOfClass() << " not loaded: " << error;
    return false;
  }
  m_StateMachine = std::move(machine);
  this->ResetToStartState();
  return true;
}

// Rejecting unknown names here is what lets ConditionsHold and HandleEvent call at() without it
// throwing.
bool EventStateMachine::Check(const StateMachine & machine, std::string & error) const
{
  for (const std::string & action : machine.GetActionNames())
  {
    if (m_Actions.count(action) == 0)
    {
      error = "the action \"" + action + "\" is unknown to " + this->GetNameOfClass();
      return false;
    }
  }
  for (const std::string & condition : machine.GetConditionNames())
  {
    if (m_Conditions.count(condition) == 0)
    {
      error = "the condition \"" + condition + "\" is unknown to " + this->GetNameOfClass();
      return false;
    }
  }
  return true;
}

void EventStateMachine::ResetToStartState()
{
  m_CurrentState = m_StateMachine.GetStartState();
}

void EventStateMachine::AddAction(const std::string & name, ActionFunction action)
{
  m_Actions[name] = std::move(action);
}

void EventStateMachine::AddCondition(const std::string & name, ConditionFunction condition)
{
  m_Conditions[name] = std::move(condition);
}

bool EventStateMachine::FilterEvent(const InteractionEvent *)
{
  return true;
}

bool EventStateMachine::ConditionsHold(const StateMachine::Transition & transition, const InteractionEvent * event) const
{
  for (const StateMachine::Condition & condition : transition.conditions)
  {
    // A true result fails an inverted condition and a false one fails a plain condition. A
    // transition without conditions holds.
    if (m_Conditions.at(condition.name)(event) == condition.inverted)
    {
      return false;
    }
  }
  return true;
}

bool EventStateMachine::HandleEvent(InteractionEvent * event)
{
  if (event == nullptr || !this->IsStateMachineLoaded() || !this->FilterEvent(event))
  {
    return false;
  }
  for (const std::string & input : this->GetEventConfig().GetInputs(*event))
  {
    // Inputs are tried in configuration order; the next gets its turn only when no transition of
    // this one applies.
    for (const StateMachine::Transition * transition : m_StateMachine.GetTransitions(m_CurrentState, input))
    {
      if (!this->ConditionsHold(*transition, event))
      {
        continue;
      }
      // Copied: an action may load another state machine. The target first, so that actions see
      // the state the machine moves to.
      const std::vector<std::string> actions = transition->actions;
      m_CurrentState = transition->target;
      for (const std::string & action : actions)
      {
        m_Actions.at(action)(event);
      }
      // Returns at once, because an action that loaded another machine would leave the transitions
      // of this loop invalid.
      return true;
    }
  }
  return false;
}

} // namespace orva
