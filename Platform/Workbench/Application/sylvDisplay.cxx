/*
 * Runs the Qt event loop for the workbench and remembers an exit requested before the loop began.
 * m_Running decides whether ExitEventLoop() goes to Qt or is stored for the next RunEventLoop().
 */
#include "sylvDisplay.h"

#include "zorbRuntimeException.h"

#include <QApplication>
#include <QThread>

namespace sylv
{

namespace
{
Display * defaultDisplay = nullptr;
}

Display::Display()
{
  if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
  {
    throw zorbRuntimeException("The workbench needs a QApplication, and none exists.");
  }
  defaultDisplay = this;
}

Display::~Display()
{
  // A newer display may have taken over; its pointer must survive.
  if (defaultDisplay == this)
  {
    defaultDisplay = nullptr;
  }
}

Display * Display::GetDefault()
{
  return defaultDisplay;
}

int Display::RunEventLoop()
{
  if (m_ExitRequested)
  {
    // The request is used up: after an early ExitEventLoop(5) this call returns 5, and the next
    // one enters the loop.
    m_ExitRequested = false;
    return m_ExitCode;
  }
  m_Running = true;
  const int code = QApplication::exec();
  m_Running = false;
  m_ExitRequested = false;
  return code;
}

void Display::ExitEventLoop(int code)
{
  m_ExitCode = code;
  if (m_Running)
  {
    QApplication::exit(code);
  }
  else
  {
    m_ExitRequested = true;
  }
}

bool Display::InDisplayThread() const
{
  return QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace sylv
