/*
 * Translates Qt's close, activation and drag events into calls on the workbench window. After
 * Detach each handler takes its null branch: a close is accepted, and drags are ignored or not
 * passed on.
 */
#include "sylvQtMainWindow.h"

#include "sylvWorkbenchWindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QMimeData>

namespace sylv
{

QtMainWindow::QtMainWindow(WorkbenchWindow * window)
  : m_Window(window)
{
  // Closing then only hides the widget; Qt does not delete it, so its owner decides when it goes.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void QtMainWindow::closeEvent(QCloseEvent * event)
{
  if (m_Window && !m_Window->HandleShellClose())
  {
    event->ignore();
    return;
  }
  event->accept();
}

void QtMainWindow::changeEvent(QEvent * event)
{
  // Qt sends ActivationChange on gaining and on losing activation; isActiveWindow lets only the
  // gain through.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_Window)
  {
    m_Window->Activated();
  }
  QMainWindow::changeEvent(event);
}

void QtMainWindow::dragEnterEvent(QDragEnterEvent * event)
{
  IDropTargetListener * listener = m_Window ? m_Window->DropListenerFor(event->mimeData()) : nullptr;
  if (!listener)
  {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The drag is accepted before the listener is asked, so a listener without the ENTER flag can
  // still get the later move and drop events.
  if (listener->GetDropTargetEventTypes() & IDropTargetListener::Event::ENTER)
  {
    listener->DragEnterEvent(event);
  }
}

void QtMainWindow::dragMoveEvent(QDragMoveEvent * event)
{
  IDropTargetListener * listener = m_Window ? m_Window->DropListenerFor(event->mimeData()) : nullptr;
  if (listener && (listener->GetDropTargetEventTypes() & IDropTargetListener::Event::MOVE))
  {
    listener->DragMoveEvent(event);
  }
}

void QtMainWindow::dragLeaveEvent(QDragLeaveEvent * event)
{
  // A leave event carries no mime data, so the lookup is made with null.
  IDropTargetListener * listener = m_Window ? m_Window->DropListenerFor(nullptr) : nullptr;
  if (listener && (listener->GetDropTargetEventTypes() & IDropTargetListener::Event::LEAVE))
  {
    listener->DragLeaveEvent(event);
  }
}

void QtMainWindow::dropEvent(QDropEvent * event)
{
  IDropTargetListener * listener = m_Window ? m_Window->DropListenerFor(event->mimeData()) : nullptr;
  if (!listener)
  {
    event->ignore();
    return;
  }
  if (listener->GetDropTargetEventTypes() & IDropTargetListener::Event::DROP)
  {
    listener->DropEvent(event);
  }
}

} // namespace sylv
