/*
 * Wraps a QMainWindow it does not own. The QPointer turns null when Qt destroys the widget; from
 * then on setters do nothing and getters return empty values.
 */
#include "sylvShell.h"

#include <QMainWindow>

namespace sylv
{

Shell::Shell(QMainWindow * control)
  : m_Control(control)
{
}

QWidget * Shell::GetControl() const
{
  return m_Control.data();
}

void Shell::SetText(const QString & title)
{
  if (m_Control)
  {
    m_Control->setWindowTitle(title);
  }
}

QString Shell::GetText() const
{
  return m_Control ? m_Control->windowTitle() : QString();
}

void Shell::SetImage(const QIcon & icon)
{
  if (m_Control)
  {
    m_Control->setWindowIcon(icon);
  }
}

QSize Shell::GetSize() const
{
  // Without a widget this is Qt's invalid size, -1 by -1, not 0 by 0.
  return m_Control ? m_Control->size() : QSize();
}

void Shell::SetSize(int width, int height)
{
  if (m_Control)
  {
    m_Control->resize(width, height);
  }
}

void Shell::SetVisible(bool visible)
{
  if (m_Control)
  {
    m_Control->setVisible(visible);
  }
}

bool Shell::IsVisible() const
{
  return m_Control && m_Control->isVisible();
}

} // namespace sylv
