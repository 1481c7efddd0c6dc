#ifndef orvaDisplayInteractor_h
#define orvaDisplayInteractor_h

#include "orvaInteractionEvent.h"
#include "orvaMessage.h"

namespace orva
{

class BaseRenderer;

/** The navigation of one renderer, driven by interaction events: what the Dispatcher does with an
 *  event that no data interactor took.
 *
 *  2-D renderers: the left button selects the world position under the mouse (PositionSelected;
 *  dragging follows it), the wheel and the keys Up, PgUp, Down and PgDown step through the slices
 *  (with Control the wheel zooms), the middle button pans and the right button zooms. 3-D
 *  renderers: the left button rotates, the middle button pans, the right button and the wheel
 *  zoom. A double click is announced (DoubleClicked). Shift and the left button are left to data
 *  interactors. Recorded events replayed through the Dispatcher navigate exactly as the user did. */
class DisplayInteractor
{
public:
  explicit DisplayInteractor(BaseRenderer * renderer);
  DisplayInteractor(const DisplayInteractor &) = delete;
  DisplayInteractor & operator=(const DisplayInteractor &) = delete;

  /** Navigates by the event; returns whether it took it. */
  bool HandleEvent(const InteractionEvent & event);

  /** A 2-D position was selected (the other windows may follow it). */
  Message<const Point3D &> PositionSelected;
  /** A double click in the window. */
  Message<> DoubleClicked;
  /** The user panned or zoomed the camera. */
  Message<> CameraMoved;

private:
  bool HandlePress(const InteractionEvent & event);
  bool HandleMove(const InteractionEvent & event);
  bool HandleWheel(const InteractionEvent & event);
  bool HandleKey(const InteractionEvent & event);
  void SelectPosition(const InteractionEvent & event);

  BaseRenderer * m_Renderer;
  InteractionEvent::MouseButton m_DragButton = InteractionEvent::NoButton;
  InteractionEvent::Point2D m_LastPosition;
  int m_WheelRemainder = 0;
};

} // namespace orva

#endif
