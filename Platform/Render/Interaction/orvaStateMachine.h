#ifndef orvaStateMachine_h
#define orvaStateMachine_h

#include <QByteArray>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace orva
{

class InteractionXmlReader;

/** The states and transitions of an EventStateMachine, read from XML:
 *
 *    <stateMachine start="Ready">
 *      <state name="Ready">
 *        <transition input="AddPoint" target="Ready">
 *          <condition name="IsSliceWindow"/>
 *          <condition name="IsFull" inverted="true"/>
 *          <action name="AddPoint"/>
 *        </transition>
 *      </state>
 *    </stateMachine>
 *
 *  A transition fires on an input (a name the handler's EventConfig gives events) when all its
 *  conditions hold (an inverted one when it does not); its actions run in order and the machine
 *  moves to the target. Every state name is unique, the start state and every target exist. */
class StateMachine
{
public:
  struct Condition
  {
    std::string name;
    bool inverted = false;
  };

  struct Transition
  {
    std::string input;
    std::string target;
    std::vector<Condition> conditions;
    std::vector<std::string> actions;
  };

  /** Reads a state machine; on failure returns false, says why in `error` and leaves this one as
   *  it was. */
  bool Read(const QByteArray & xml, std::string & error);

  bool IsEmpty() const { return m_States.empty(); }
  const std::string & GetStartState() const { return m_Start; }
  bool HasState(const std::string & state) const { return m_States.count(state) != 0; }
  /** The transitions of a state on an input, in file order. */
  std::vector<const Transition *> GetTransitions(const std::string & state, const std::string & input) const;

  /** The action and condition names the transitions use. */
  std::set<std::string> GetActionNames() const;
  std::set<std::string> GetConditionNames() const;

private:
  static bool ReadTransition(InteractionXmlReader & xml, Transition & transition);

  std::string m_Start;
  std::map<std::string, std::vector<Transition>> m_States;
};

} // namespace orva

#endif
