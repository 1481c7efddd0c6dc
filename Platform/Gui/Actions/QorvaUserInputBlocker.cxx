/*
 * Sees the events of the application's GUI thread before their receivers do, for as long as the
 * object lives. eventFilter picks out user input with IsUserInput and asks IsAllowed whether the
 * receiver belongs to the permitted window or the active modal dialog; other input is swallowed,
 * and what is not user input passes through.
 */
#include "QorvaUserInputBlocker.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace
{

bool IsUserInput(const QEvent & event)
{
  switch (event.type())
  {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
      return true;
    case QEvent::Close:
      return event.spontaneous(); // the window system's close button; a window the code closes goes
    default:
      return false;
  }
}

} // namespace

QorvaUserInputBlocker::QorvaUserInputBlocker(QWidget * allowed)
  : m_Allowed(allowed)
{
  qApp->installEventFilter(this);
}

QorvaUserInputBlocker::~QorvaUserInputBlocker()
{
  qApp->removeEventFilter(this);
}

bool QorvaUserInputBlocker::IsAllowed(const QObject * receiver, const QEvent & event) const
{
  const auto * widget = qobject_cast<const QWidget *>(receiver);
  if (!widget)
  {
    // A window hands its input on to its widgets, where it is judged; a shortcut goes straight to
    // its action.
    return event.type() != QEvent::Shortcut;
  }
  const QWidget * window = widget->window();
  // m_Allowed turns null when its window is deleted; then just the active modal dialog is let
  // through. With no modal dialog activeModalWidget is null, which matches no window.
  return (m_Allowed && window == m_Allowed) || window == QApplication::activeModalWidget();
}

bool QorvaUserInputBlocker::eventFilter(QObject * watched, QEvent * event)
{
  if (IsUserInput(*event) && !IsAllowed(watched, *event))
  {
    // Returning true ends the delivery; ignore also marks a drag or a close request as not
    // accepted.
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}
