/*
 * Parses a state machine from XML, checks that its states fit together, and answers lookups on the
 * result. Read collects everything in locals, hands each transition element to ReadTransition, and
 * replaces the members only once all checks have passed. Problems inside the XML travel through
 * the reader's error state, while missing start or target states are found afterwards.
 */
#include "orvaStateMachine.h"

#include "orvaInteractionXmlReader.h"

namespace orva
{

// Expects the reader on a transition's start tag and, on success, leaves it at the matching end
// tag, so the caller can go straight to the next sibling. Conditions and actions may be mixed;
// each kind keeps its file order.
bool StateMachine::ReadTransition(InteractionXmlReader & xml, Transition & transition)
{
  if (!xml.OnlyAttributes({ "input", "target" }) || !xml.Required("input", transition.input) ||
      !xml.Required("target", transition.target))
  {
    return false;
  }
  while (xml.NextChild())
  {
    if (xml.Name() == QLatin1String("condition"))
    {
      Condition condition;
      std::string inverted;
      if (!xml.OnlyAttributes({ "name", "inverted" }) || !xml.Required("name", condition.name))
      {
        return false;
      }
      if (xml.Optional("inverted", inverted))
      {
        // Only the two exact words are accepted; "True" or "1" stops the reading. Without the
        // attribute the condition stays not inverted.
        if (inverted != "true" && inverted != "false")
        {
          return xml.Fail("inverted is \"true\" or \"false\", not \"" + inverted + "\"");
        }
        condition.inverted = inverted == "true";
      }
      transition.conditions.push_back(condition);
    }
    else if (xml.Name() == QLatin1String("action"))
    {
      std::string action;
      if (!xml.OnlyAttributes({ "name" }) || !xml.Required("name", action))
      {
        return false;
      }
      transition.actions.push_back(action);
    }
    else
    {
      return xml.Fail("unknown element <" + xml.Name().toStdString() + "> in a transition");
    }
    // Leaves the condition or action, so that NextChild finds its sibling and does not descend
    // into it.
    xml.SkipContent();
  }
  // The loop ends both at the closing tag and on an error; this tells them apart.
  return !xml.HasError();
}

bool StateMachine::Read(const QByteArray & bytes, std::string & error)
{
  std::string start;
  std::map<std::string, std::vector<Transition>> states;
  std::vector<std::pair<std::string, qint64>> targets;
  InteractionXmlReader xml(bytes);
  if (xml.Root("stateMachine") && xml.OnlyAttributes({ "start" }) && xml.Required("start", start))
  {
    while (xml.NextChild())
    {
      std::string name;
      if (xml.Name() != QLatin1String("state"))
      {
        xml.Fail("unknown element <" + xml.Name().toStdString() + ">");
        break;
      }
      if (!xml.OnlyAttributes({ "name" }) || !xml.Required("name", name))
      {
        break;
      }
      // Must come before states[name], which would return the existing entry and merge both
      // states' transitions.
      if (states.count(name) != 0)
      {
        xml.Fail("a second state \"" + name + "\"");
        break;
      }
      // Creates the entry even when no transition follows, so a state without transitions is still
      // a valid target.
      std::vector<Transition> & transitions = states[name];
      while (xml.NextChild())
      {
        if (xml.Name() != QLatin1String("transition"))
        {
          xml.Fail("unknown element <" + xml.Name().toStdString() + "> in a state");
          break;
        }
        // The line is taken now because ReadTransition moves the reader on to the closing tag; the
        // name is filled in once it is known.
        targets.emplace_back(std::string(), xml.Line());
        Transition transition;
        if (!ReadTransition(xml, transition))
        {
          // Leaves only the inner loop; the error already set makes the outer NextChild return
          // false as well.
          break;
        }
        targets.back().first = transition.target;
        transitions.push_back(transition);
      }
    }
  }
  // Every break above has set an error, so this one check catches them all.
  if (!xml.Finish())
  {
    error = xml.Error();
    return false;
  }
  // Also refuses a document without states, so after a successful Read IsEmpty is false.
  if (states.count(start) == 0)
  {
    error = "the start state \"" + start + "\" is not among the states";
    return false;
  }
  // Checked after all states are known, so a transition in the first state may lead to one defined
  // further down.
  for (const auto & target : targets)
  {
    if (states.count(target.first) == 0)
    {
      error = "line " + std::to_string(target.second) + ": the target state \"" + target.first +
              "\" is not among the states";
      return false;
    }
  }
  // Nothing can fail from here on; until now the previous machine was intact.
  m_Start = start;
  m_States = std::move(states);
  return true;
}

// The pointers refer to elements of m_States and hold only until the next successful Read. An
// unknown state or input gives an empty list.
std::vector<const StateMachine::Transition *> StateMachine::GetTransitions(const std::string & state,
                                                                           const std::string & input) const
{
  std::vector<const Transition *> found;
  const auto it = m_States.find(state);
  if (it != m_States.end())
  {
    for (const Transition & transition : it->second)
    {
      if (transition.input == input)
      {
        found.push_back(&transition);
      }
    }
  }
  return found;
}

// The set keeps a name used by several transitions once, enough to check it against the known
// actions.
std::set<std::string> StateMachine::GetActionNames() const
{
  std::set<std::string> names;
  for (const auto & state : m_States)
  {
    for (const Transition & transition : state.second)
    {
      names.insert(transition.actions.begin(), transition.actions.end());
    }
  }
  return names;
}

std::set<std::string> StateMachine::GetConditionNames() const
{
  std::set<std::string> names;
  for (const auto & state : m_States)
  {
    for (const Transition & transition : state.second)
    {
      for (const Condition & condition : transition.conditions)
      {
        // Inverted conditions are included, since they too must be evaluated.
        names.insert(condition.name);
      }
    }
  }
  return names;
}

} // namespace orva
