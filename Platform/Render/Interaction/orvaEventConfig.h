#ifndef orvaEventConfig_h
#define orvaEventConfig_h

#include "orvaInteractionEvent.h"

#include <QByteArray>

#include <map>
#include <string>
#include <vector>

namespace orva
{

class InteractionXmlReader;

/** An event configuration: which interaction events a handler's state machine sees under which
 *  input names, and named parameters for the handler. Read from XML:
 *
 *    <eventConfig>
 *      <input name="AddPoint" type="MousePress" button="Left" modifiers="Shift"/>
 *      <input name="Delete" type="KeyPress" key="Del"/>
 *      <input name="Drag" type="MouseMove" buttons="Left"/>
 *      <parameter name="Tolerance" value="2.5"/>
 *    </eventConfig>
 *
 *  An event matches an input when its type is the input's `type` and, where the input says so, its
 *  `button` (the one pressed, released or double-clicked), its `buttons` (all held, exactly) and
 *  its `key` are the input's. `modifiers` must match exactly; left out it means "None", and "Any"
 *  accepts whatever is held. The texts are those of InteractionEventNames; keys as
 *  InteractionEvent::GetKey names them. One event may match several inputs: GetInputs lists them
 *  in file order. */
class EventConfig
{
public:
  /** Reads a configuration; on failure returns false, says why in `error` (with the line) and
   *  leaves this configuration as it was. */
  bool Read(const QByteArray & xml, std::string & error);

  bool IsEmpty() const { return m_Inputs.empty(); }

  /** The names of the inputs the event matches, in file order. */
  std::vector<std::string> GetInputs(const InteractionEvent & event) const;

  bool HasParameter(const std::string & name) const;
  /** The parameter's value, or `fallback` when the configuration has none of that name. */
  std::string GetParameter(const std::string & name, const std::string & fallback = std::string()) const;

private:
  struct Input
  {
    std::string name;
    InteractionEvent::Type type = InteractionEvent::Type::MousePress;
    bool anyButton = true;
    InteractionEvent::MouseButton button = InteractionEvent::NoButton;
    bool anyButtons = true;
    unsigned int buttons = 0;
    bool anyModifiers = false;
    unsigned int modifiers = 0;
    bool anyKey = true;
    std::string key;

    bool Matches(const InteractionEvent & event) const;
  };

  static bool ReadInput(InteractionXmlReader & xml, Input & input);

  std::vector<Input> m_Inputs;
  std::map<std::string, std::string> m_Parameters;
};

} // namespace orva

#endif
