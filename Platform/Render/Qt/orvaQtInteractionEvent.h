#ifndef orvaQtInteractionEvent_h
#define orvaQtInteractionEvent_h

#include "orvaInteractionEvent.h"

class QEvent;

namespace orva
{

/** The interaction event of a Qt mouse, wheel or key event in the drawing area of `renderer`'s
 *  window (positions relative to that area); null for other events and for presses of modifier
 *  keys alone. */
InteractionEvent::Pointer MakeInteractionEvent(const QEvent & event, BaseRenderer * renderer);

} // namespace orva

#endif
