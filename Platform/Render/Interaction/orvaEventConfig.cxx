/*
 * Parses an event configuration and matches events against it. Read gathers inputs and parameters
 * in local containers and leaves the verdict to the reader's Finish, so failures share one way
 * out. GetInputs then tests the inputs in turn and returns names, by which the state machine looks
 * up its transitions.
 */
#include "orvaEventConfig.h"

#include "orvaInteractionEventNames.h"
#include "orvaInteractionXmlReader.h"

namespace orva
{

bool EventConfig::Input::Matches(const InteractionEvent & event) const
{
  // Each "any" flag switches its comparison off; without anyButton, an input that names no button
  // would match only events whose button is NoButton.
  return event.GetType() == type && (anyButton || event.GetButton() == button) &&
         (anyButtons || event.GetButtons() == buttons) && (anyModifiers || event.GetModifiers() == modifiers) &&
         (anyKey || event.GetKey() == key);
}

// Expects a freshly built input: attributes left out keep the member defaults, which accept any
// button, buttons and key.
bool EventConfig::ReadInput(InteractionXmlReader & xml, Input & input)
{
  std::string text;
  if (!xml.OnlyAttributes({ "name", "type", "button", "buttons", "modifiers", "key" }) ||
      !xml.Required("name", input.name) || !xml.Required("type", text))
  {
    return false;
  }
  if (!InteractionEventNames::ReadType(text, input.type))
  {
    return xml.Fail("unknown event type \"" + text + "\"");
  }
  if (xml.Optional("button", text))
  {
    input.anyButton = false;
    if (!InteractionEventNames::ReadButton(text, input.button))
    {
      return xml.Fail("unknown button \"" + text + "\"");
    }
  }
  if (xml.Optional("buttons", text))
  {
    input.anyButtons = false;
    if (!InteractionEventNames::ReadButtons(text, input.buttons))
    {
      return xml.Fail("unknown buttons \"" + text + "\"");
    }
  }
  if (xml.Optional("modifiers", text))
  {
    input.anyModifiers = text == "Any";
    if (!input.anyModifiers && !InteractionEventNames::ReadModifiers(text, input.modifiers))
    {
      return xml.Fail("unknown modifiers \"" + text + "\"");
    }
  }
  // The key is taken as written, with no check against known names, unlike the texts above.
  input.anyKey = !xml.Optional("key", input.key);
  return true;
}

bool EventConfig::Read(const QByteArray & bytes, std::string & error)
{
  std::vector<Input> inputs;
  std::map<std::string, std::string> parameters;
  InteractionXmlReader xml(bytes);
  if (xml.Root("eventConfig"))
  {
    while (xml.NextChild())
    {
      if (xml.Name() == QLatin1String("input"))
      {
        Input input;
        if (!ReadInput(xml, input))
        {
          break;
        }
        inputs.push_back(input);
      }
      else if (xml.Name() == QLatin1String("parameter"))
      {
        std::string name;
        std::string value;
        if (!xml.OnlyAttributes({ "name", "value" }) || !xml.Required("name", name) || !xml.Required("value", value))
        {
          break;
        }
        // A repeated name overwrites the earlier value, whereas repeated inputs are all kept.
        parameters[name] = value;
      }
      else
      {
        xml.Fail("unknown element <" + xml.Name().toStdString() + ">");
        break;
      }
      xml.SkipContent();
    }
  }
  // Breaks out of the loop end up here too, so a half-read configuration does not reach the
  // members.
  if (!xml.Finish())
  {
    error = xml.Error();
    return false;
  }
  m_Inputs = std::move(inputs);
  m_Parameters = std::move(parameters);
  return true;
}

std::vector<std::string> EventConfig::GetInputs(const InteractionEvent & event) const
{
  std::vector<std::string> names;
  for (const Input & input : m_Inputs)
  {
    if (input.Matches(event))
    {
      names.push_back(input.name);
    }
  }
  return names;
}

bool EventConfig::HasParameter(const std::string & name) const
{
  return m_Parameters.count(name) != 0;
}

std::string EventConfig::GetParameter(const std::string & name, const std::string & fallback) const
{
  // A parameter present with an empty value returns the empty text, not the fallback.
  const auto it = m_Parameters.find(name);
  return it == m_Parameters.end() ? fallback : it->second;
}

} // namespace orva
