/*
 * Turns mouse and key events into renderer calls and messages. A press stores the button and
 * position, moves act on that button with the distance since the last event, and releasing the
 * same button ends the drag. Wheel movement is gathered across events until it makes whole
 * notches.
 */
#include "orvaDisplayInteractor.h"

#include "orvaBaseRenderer.h"

#include <cmath>
#include <cstdlib>

namespace orva
{

DisplayInteractor::DisplayInteractor(BaseRenderer * renderer)
  : m_Renderer(renderer)
{
  m_LastPosition.Fill(0.0);
}

bool DisplayInteractor::HandleEvent(const InteractionEvent & event)
{
  switch (event.GetType())
  {
    case InteractionEvent::Type::MouseDoubleClick:
      this->DoubleClicked.Send();
      return true;
    case InteractionEvent::Type::MousePress:
      return this->HandlePress(event);
    case InteractionEvent::Type::MouseRelease:
      // Pressing a second button makes that one the drag button, and the release of the first is
      // then not taken.
      if (event.GetButton() == m_DragButton && m_DragButton != InteractionEvent::NoButton)
      {
        m_DragButton = InteractionEvent::NoButton;
        return true;
      }
      return false;
    case InteractionEvent::Type::MouseMove:
      return this->HandleMove(event);
    case InteractionEvent::Type::MouseWheel:
      return this->HandleWheel(event);
    case InteractionEvent::Type::KeyPress:
      return this->HandleKey(event);
  }
  return false;
}

bool DisplayInteractor::HandlePress(const InteractionEvent & event)
{
  // Returns before m_DragButton is set, so the moves that follow start no drag here.
  if (event.GetButton() == InteractionEvent::LeftButton && (event.GetModifiers() & InteractionEvent::ShiftModifier))
  {
    return false; // left to data interactors
  }
  m_DragButton = event.GetButton();
  m_LastPosition = event.GetPositionInDisplay();
  if (m_DragButton == InteractionEvent::LeftButton && m_Renderer->Is2D())
  {
    this->SelectPosition(event);
  }
  return true;
}

bool DisplayInteractor::HandleMove(const InteractionEvent & event)
{
  if (m_DragButton == InteractionEvent::NoButton)
  {
    return false;
  }
  const InteractionEvent::Point2D & position = event.GetPositionInDisplay();
  const double dx = position[0] - m_LastPosition[0];
  const double dy = position[1] - m_LastPosition[1];
  // Moved along with each event, so dx and dy are increments; applying the total distance on every
  // move would count it repeatedly.
  m_LastPosition = position;
  if (m_DragButton == InteractionEvent::LeftButton)
  {
    if (m_Renderer->Is2D())
    {
      this->SelectPosition(event);
    }
    else
    {
      m_Renderer->Rotate(dx, dy);
    }
  }
  else if (m_DragButton == InteractionEvent::MiddleButton)
  {
    m_Renderer->Pan(dx, dy);
    this->CameraMoved.Send();
  }
  else if (m_DragButton == InteractionEvent::RightButton)
  {
    // Factors multiply over the moves, so only the total distance counts: a dy of -10 gives about
    // 1.105, in one move or in ten. The display's centre is passed where the wheel passes the
    // mouse position.
    m_Renderer->Zoom(std::pow(1.01, -dy), m_Renderer->GetDisplayWidth() / 2.0, m_Renderer->GetDisplayHeight() / 2.0);
    this->CameraMoved.Send();
  }
  return true;
}

bool DisplayInteractor::HandleWheel(const InteractionEvent & event)
{
  m_WheelRemainder += event.GetWheelDelta();
  // Division truncates towards zero, so the remainder keeps its sign: three deltas of 50 give one
  // notch and leave 30, while -150 gives -1 and leaves -30.
  const int notches = m_WheelRemainder / 120;
  m_WheelRemainder -= notches * 120;
  if (notches == 0)
  {
    // The part of a notch is kept for later, so the event counts as taken.
    return true;
  }
  if (!m_Renderer->Is2D() || (event.GetModifiers() & InteractionEvent::ControlModifier))
  {
    const InteractionEvent::Point2D & at = event.GetPositionInDisplay();
    m_Renderer->Zoom(std::pow(1.1, notches), at[0], at[1]);
    this->CameraMoved.Send();
    return true;
  }
  Stepper * slice = m_Renderer->GetSliceNavigationController()->GetSlice();
  for (int i = 0; i < std::abs(notches); ++i)
  {
    notches > 0 ? slice->Next() : slice->Previous();
  }
  return true;
}

bool DisplayInteractor::HandleKey(const InteractionEvent & event)
{
  if (!m_Renderer->Is2D())
  {
    return false;
  }
  Stepper * slice = m_Renderer->GetSliceNavigationController()->GetSlice();
  const std::string & key = event.GetKey();
  if (key == "Up" || key == "PgUp")
  {
    slice->Next();
    return true;
  }
  if (key == "Down" || key == "PgDown")
  {
    slice->Previous();
    return true;
  }
  return false;
}

void DisplayInteractor::SelectPosition(const InteractionEvent & event)
{
  // Without a world position nothing is sent, though the press or move still counts as taken.
  if (event.HasPositionInWorld())
  {
    this->PositionSelected.Send(event.GetPositionInWorld());
  }
}

} // namespace orva
