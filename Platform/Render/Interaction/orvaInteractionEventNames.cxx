/*
 * Translates event types, mouse buttons and modifier keys to and from their texts. Both directions
 * share one table per kind, so a name added to a table can be written and read at once. Buttons
 * and modifiers are bit sets and go through the common FlagsName and ReadFlags, while types and
 * single buttons are looked up as whole texts.
 */
#include "orvaInteractionEventNames.h"

#include <utility>
#include <vector>

namespace orva
{
namespace InteractionEventNames
{
namespace
{

using Flags = std::vector<std::pair<unsigned int, const char *>>;

const Flags & ButtonFlags()
{
  static const Flags flags = { { InteractionEvent::LeftButton, "Left" },
                               { InteractionEvent::RightButton, "Right" },
                               { InteractionEvent::MiddleButton, "Middle" } };
  return flags;
}

const Flags & ModifierFlags()
{
  static const Flags flags = { { InteractionEvent::ShiftModifier, "Shift" },
                               { InteractionEvent::ControlModifier, "Control" },
                               { InteractionEvent::AltModifier, "Alt" } };
  return flags;
}

// Names come out in table order, whatever order the keys were pressed in: modifiers 5 (0x1 and
// 0x4) give "Shift+Alt". Bits the table lacks are dropped, and a value with no known bit gives
// "None".
std::string FlagsName(unsigned int value, const Flags & flags)
{
  std::string name;
  for (const auto & flag : flags)
  {
    if ((value & flag.first) != 0)
    {
      name += (name.empty() ? "" : "+") + std::string(flag.second);
    }
  }
  return name.empty() ? "None" : name;
}

// Splits the text at each "+" and collects the bits. "Shift+Control" yields "Shift" (read = 1),
// then start moves to 6 and "Control" makes read = 3. The order of the parts does not matter, and
// value is written only on success.
bool ReadFlags(const std::string & text, const Flags & flags, unsigned int & value)
{
  // "None" counts only as the whole text; as a part, as in "None+Left", it matches no flag and is
  // refused.
  if (text == "None")
  {
    value = 0;
    return true;
  }
  unsigned int read = 0;
  std::size_t start = 0;
  while (true)
  {
    const std::size_t end = text.find('+', start);
    const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    bool known = false;
    for (const auto & flag : flags)
    {
      // A bit already collected does not match again, so "Left+Left" is refused.
      if (part == flag.second && (read & flag.first) == 0)
      {
        read |= flag.first;
        known = true;
      }
    }
    // Empty parts end here too: empty text, or "Left+", whose last part is the empty string after
    // the plus.
    if (!known)
    {
      return false;
    }
    if (end == std::string::npos)
    {
      break;
    }
    start = end + 1;
  }
  value = read;
  return true;
}

const std::vector<std::pair<InteractionEvent::Type, const char *>> & TypeNames()
{
  static const std::vector<std::pair<InteractionEvent::Type, const char *>> names = {
    { InteractionEvent::Type::MousePress, "MousePress" },
    { InteractionEvent::Type::MouseRelease, "MouseRelease" },
    { InteractionEvent::Type::MouseDoubleClick, "MouseDoubleClick" },
    { InteractionEvent::Type::MouseMove, "MouseMove" },
    { InteractionEvent::Type::MouseWheel, "MouseWheel" },
    { InteractionEvent::Type::KeyPress, "KeyPress" }
  };
  return names;
}

} // namespace

std::string TypeName(InteractionEvent::Type type)
{
  for (const auto & name : TypeNames())
  {
    if (name.first == type)
    {
      return name.second;
    }
  }
  // A value outside the enumerators gives an empty string, which ReadType does not accept.
  return std::string();
}

bool ReadType(const std::string & text, InteractionEvent::Type & type)
{
  for (const auto & name : TypeNames())
  {
    if (text == name.second)
    {
      type = name.first;
      return true;
    }
  }
  return false;
}

std::string ButtonsName(unsigned int buttons)
{
  return FlagsName(buttons, ButtonFlags());
}

bool ReadButtons(const std::string & text, unsigned int & buttons)
{
  return ReadFlags(text, ButtonFlags(), buttons);
}

// Compares the whole text with each name, so "None" and "Left+Right" fail and leave button as it
// was.
bool ReadButton(const std::string & text, InteractionEvent::MouseButton & button)
{
  for (const auto & flag : ButtonFlags())
  {
    if (text == flag.second)
    {
      button = static_cast<InteractionEvent::MouseButton>(flag.first);
      return true;
    }
  }
  return false;
}

std::string ModifiersName(unsigned int modifiers)
{
  return FlagsName(modifiers, ModifierFlags());
}

bool ReadModifiers(const std::string & text, unsigned int & modifiers)
{
  return ReadFlags(text, ModifierFlags(), modifiers);
}

} // namespace InteractionEventNames
} // namespace orva
