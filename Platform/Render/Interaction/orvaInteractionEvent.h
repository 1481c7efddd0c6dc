#ifndef orvaInteractionEvent_h
#define orvaInteractionEvent_h

#include "orvaTypes.h"

#include <itkLightObject.h>
#include <itkObjectFactory.h>
#include <itkPoint.h>

#include <string>

namespace orva
{

class BaseRenderer;

/** One mouse or key event of a render window, as the window's Dispatcher hands it to data
 *  interactors, the window's navigation and the interaction-event observers.
 *
 *  It names its sender (the renderer of the window it happened in; the event keeps it alive), its
 *  type, the modifier keys held, and for mouse events the button that changed, the buttons held,
 *  the position in the window (display: pixels from the top left of the drawing area) and, where
 *  the renderer can tell, the world point under it (on the shown slice in 2-D windows, on the
 *  plane through the camera's focal point in 3-D). Events are made by the windows (from Qt's
 *  events) and by XML2EventParser (from a recorded file). */
class InteractionEvent : public itk::LightObject
{
public:
  using Self = InteractionEvent;
  using Superclass = itk::LightObject;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using Point2D = itk::Point<double, 2>;

  itkTypeMacro(InteractionEvent, itk::LightObject);

  enum class Type
  {
    MousePress,
    MouseRelease,
    MouseDoubleClick,
    MouseMove,
    MouseWheel,
    KeyPress
  };

  /** Mouse buttons; GetButtons combines them. */
  enum MouseButton : unsigned int
  {
    NoButton = 0x0,
    LeftButton = 0x1,
    RightButton = 0x2,
    MiddleButton = 0x4
  };

  /** Modifier keys; GetModifiers combines them. */
  enum Modifier : unsigned int
  {
    NoModifier = 0x0,
    ShiftModifier = 0x1,
    ControlModifier = 0x2,
    AltModifier = 0x4
  };

  static Pointer New(BaseRenderer * sender, Type type);

  BaseRenderer * GetSender() const;
  Type GetType() const { return m_Type; }
  bool IsMouseEvent() const { return m_Type != Type::KeyPress; }

  /** The button pressed, released or double-clicked; NoButton for the other types. */
  MouseButton GetButton() const { return m_Button; }
  void SetButton(MouseButton button) { m_Button = button; }
  /** The buttons held once the event happened (a press includes its button, a release not). */
  unsigned int GetButtons() const { return m_Buttons; }
  void SetButtons(unsigned int buttons) { m_Buttons = buttons; }
  unsigned int GetModifiers() const { return m_Modifiers; }
  void SetModifiers(unsigned int modifiers) { m_Modifiers = modifiers; }

  /** Pixels from the top left of the window's drawing area (mouse events). */
  const Point2D & GetPositionInDisplay() const { return m_DisplayPosition; }
  void SetPositionInDisplay(const Point2D & position) { m_DisplayPosition = position; }
  /** Sets the display position and the world point the sender shows there (none when the sender
   *  cannot tell, as before it shows any data). */
  void SetPositionFromDisplay(double x, double y);
  /** The world point under the display position; meaningful when HasPositionInWorld. */
  const Point3D & GetPositionInWorld() const { return m_WorldPosition; }
  bool HasPositionInWorld() const { return m_HasWorldPosition; }
  void SetPositionInWorld(const Point3D & position);

  /** Wheel turn in eighths of a degree (120 a notch), positive away from the user. */
  int GetWheelDelta() const { return m_WheelDelta; }
  void SetWheelDelta(int delta) { m_WheelDelta = delta; }

  /** The key of a KeyPress as Qt's key sequences name it ("Up", "PgDown", "A", "Del"). */
  const std::string & GetKey() const { return m_Key; }
  void SetKey(const std::string & key) { m_Key = key; }

protected:
  InteractionEvent(BaseRenderer * sender, Type type);
  ~InteractionEvent() override;

private:
  itk::SmartPointer<BaseRenderer> m_Sender;
  Type m_Type;
  MouseButton m_Button = NoButton;
  unsigned int m_Buttons = NoButton;
  unsigned int m_Modifiers = NoModifier;
  Point2D m_DisplayPosition;
  Point3D m_WorldPosition;
  bool m_HasWorldPosition = false;
  int m_WheelDelta = 0;
  std::string m_Key;
};

} // namespace orva

#endif
