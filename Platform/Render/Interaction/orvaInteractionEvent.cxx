/*
 * Creates reference-counted events and fills in their world point, either set directly or asked of
 * the sender for a display position.
 */
#include "orvaInteractionEvent.h"

#include "orvaBaseRenderer.h"

namespace orva
{

InteractionEvent::Pointer InteractionEvent::New(BaseRenderer * sender, Type type)
{
  Pointer event = new InteractionEvent(sender, type);
  // The object starts with a count of one and the smart pointer adds another; dropping the first
  // leaves the returned pointer as sole owner.
  event->UnRegister();
  return event;
}

InteractionEvent::InteractionEvent(BaseRenderer * sender, Type type)
  : m_Sender(sender)
  , m_Type(type)
{
  m_DisplayPosition.Fill(0.0);
  m_WorldPosition.Fill(0.0);
}

InteractionEvent::~InteractionEvent() = default;

BaseRenderer * InteractionEvent::GetSender() const
{
  return m_Sender.GetPointer();
}

void InteractionEvent::SetPositionFromDisplay(double x, double y)
{
  m_DisplayPosition[0] = x;
  m_DisplayPosition[1] = y;
  m_HasWorldPosition = m_Sender && m_Sender->DisplayToWorld(x, y, m_WorldPosition);
  if (!m_HasWorldPosition)
  {
    // Without a sender or an answer from it the point goes back to the origin, so no earlier
    // position lingers.
    m_WorldPosition.Fill(0.0);
  }
}

void InteractionEvent::SetPositionInWorld(const Point3D & position)
{
  m_WorldPosition = position;
  m_HasWorldPosition = true;
}

} // namespace orva
