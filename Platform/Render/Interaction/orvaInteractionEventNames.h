#ifndef orvaInteractionEventNames_h
#define orvaInteractionEventNames_h

#include "orvaInteractionEvent.h"

#include <string>

namespace orva
{

/** The texts that name event types, mouse buttons and modifier keys in the platform's XML files
 *  (recorded interaction, event configurations): types "MousePress", "MouseRelease",
 *  "MouseDoubleClick", "MouseMove", "MouseWheel", "KeyPress"; buttons "Left", "Right", "Middle";
 *  modifiers "Shift", "Control", "Alt". Several buttons or modifiers are joined by "+"
 *  ("Shift+Control"), none is "None". Reading is exact (case included); the readers return false
 *  for a text that names nothing. */
namespace InteractionEventNames
{

std::string TypeName(InteractionEvent::Type type);
bool ReadType(const std::string & text, InteractionEvent::Type & type);

std::string ButtonsName(unsigned int buttons);
bool ReadButtons(const std::string & text, unsigned int & buttons);
/** One button only (not "None", not a combination). */
bool ReadButton(const std::string & text, InteractionEvent::MouseButton & button);

std::string ModifiersName(unsigned int modifiers);
bool ReadModifiers(const std::string & text, unsigned int & modifiers);

} // namespace InteractionEventNames

} // namespace orva

#endif
