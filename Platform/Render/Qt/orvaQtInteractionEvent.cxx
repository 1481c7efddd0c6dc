/*
 * Turns Qt mouse, wheel and key-press events into interaction events of the toolkit, addressed to
 * one renderer. MakeInteractionEvent chooses by the Qt event type: button presses, releases,
 * double clicks and moves share FromMouse, while wheel and key events are filled in on the spot.
 * The helpers translate buttons and modifiers flag by flag. No state is kept between calls.
 */
#include "orvaQtInteractionEvent.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QWheelEvent>

namespace
{

using orva::InteractionEvent;

// Shift, Control and Alt are carried over and other flags are dropped, so Meta with a letter
// arrives like the plain letter.
unsigned int Modifiers(Qt::KeyboardModifiers modifiers)
{
  return ((modifiers & Qt::ShiftModifier) ? InteractionEvent::ShiftModifier : 0u) |
         ((modifiers & Qt::ControlModifier) ? InteractionEvent::ControlModifier : 0u) |
         ((modifiers & Qt::AltModifier) ? InteractionEvent::AltModifier : 0u);
}

InteractionEvent::MouseButton Button(Qt::MouseButton button)
{
  switch (button)
  {
    case Qt::LeftButton:
      return InteractionEvent::LeftButton;
    case Qt::RightButton:
      return InteractionEvent::RightButton;
    case Qt::MiddleButton:
      return InteractionEvent::MiddleButton;
    default:
      return InteractionEvent::NoButton;
  }
}

// Tests the three buttons one by one and joins the results, so left and right held together give
// LeftButton | RightButton. This relies on NoButton adding no bits.
unsigned int Buttons(Qt::MouseButtons buttons)
{
  return Button(buttons & Qt::LeftButton ? Qt::LeftButton : Qt::NoButton) |
         Button(buttons & Qt::RightButton ? Qt::RightButton : Qt::NoButton) |
         Button(buttons & Qt::MiddleButton ? Qt::MiddleButton : Qt::NoButton);
}

InteractionEvent::Pointer FromMouse(const QMouseEvent & mouse, orva::BaseRenderer * renderer, InteractionEvent::Type type)
{
  InteractionEvent::Pointer event = InteractionEvent::New(renderer, type);
  // Qt names no button for a move, so the event keeps its initial button; what is held during a
  // drag is in SetButtons.
  if (type != InteractionEvent::Type::MouseMove)
  {
    event->SetButton(Button(mouse.button()));
  }
  // On a release Qt has already taken the released button out of this set, so it is found in
  // SetButton alone.
  event->SetButtons(Buttons(mouse.buttons()));
  event->SetModifiers(Modifiers(mouse.modifiers()));
  event->SetPositionFromDisplay(mouse.localPos().x(), mouse.localPos().y());
  return event;
}

bool IsModifierKey(int key)
{
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr || key == Qt::Key_unknown;
}

} // namespace

namespace orva
{

InteractionEvent::Pointer MakeInteractionEvent(const QEvent & event, BaseRenderer * renderer)
{
  using Type = InteractionEvent::Type;
  switch (event.type())
  {
    case QEvent::MouseButtonPress:
      return FromMouse(static_cast<const QMouseEvent &>(event), renderer, Type::MousePress);
    case QEvent::MouseButtonRelease:
      return FromMouse(static_cast<const QMouseEvent &>(event), renderer, Type::MouseRelease);
    case QEvent::MouseButtonDblClick:
      return FromMouse(static_cast<const QMouseEvent &>(event), renderer, Type::MouseDoubleClick);
    case QEvent::MouseMove:
      return FromMouse(static_cast<const QMouseEvent &>(event), renderer, Type::MouseMove);
    case QEvent::Wheel:
    {
      const auto & wheel = static_cast<const QWheelEvent &>(event);
      InteractionEvent::Pointer result = InteractionEvent::New(renderer, Type::MouseWheel);
      result->SetButtons(Buttons(wheel.buttons()));
      result->SetModifiers(Modifiers(wheel.modifiers()));
      // Vertical turn in eighths of a degree: a common wheel notch of 15 degrees gives 120. A
      // purely sideways scroll still makes an event, with delta 0.
      result->SetWheelDelta(wheel.angleDelta().y());
      result->SetPositionFromDisplay(wheel.position().x(), wheel.position().y());
      return result;
    }
    case QEvent::KeyPress:
    {
      const auto & key = static_cast<const QKeyEvent &>(event);
      if (IsModifierKey(key.key()))
      {
        return nullptr;
      }
      InteractionEvent::Pointer result = InteractionEvent::New(renderer, Type::KeyPress);
      result->SetModifiers(Modifiers(key.modifiers()));
      // Portable text keeps the name independent of the user's language. It leaves out the
      // modifiers: Ctrl+S gives the key "S" plus ControlModifier.
      result->SetKey(QKeySequence(key.key()).toString(QKeySequence::PortableText).toStdString());
      return result;
    }
    default:
      return nullptr;
  }
}

} // namespace orva
