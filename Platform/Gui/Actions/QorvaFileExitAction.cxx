/*
 * An action that closes the whole workbench, not only its window: both constructors go through
 * Init, which ties the trigger to Run.
 */
#include "QorvaFileExitAction.h"

#include "sylvIWorkbench.h"

QorvaFileExitAction::QorvaFileExitAction(const sylv::IWorkbenchWindow::Pointer & window)
  : QAction(nullptr)
  , m_Window(window)
{
  Init();
}

QorvaFileExitAction::QorvaFileExitAction(const QIcon & icon, const sylv::IWorkbenchWindow::Pointer & window)
  : QAction(nullptr)
  , m_Window(window)
{
  setIcon(icon);
  Init();
}

void QorvaFileExitAction::Init()
{
  setText(QStringLiteral("&Exit"));
  setToolTip(QStringLiteral("Close the application"));
  setObjectName(QStringLiteral("QorvaFileExitAction"));
  setShortcut(QKeySequence::Quit);
  connect(this, &QAction::triggered, this, &QorvaFileExitAction::Run);
}

void QorvaFileExitAction::Run()
{
  // The window is held weakly, so a trigger after it has gone does nothing.
  if (sylv::IWorkbenchWindow::Pointer window = m_Window.Lock())
  {
    window->GetWorkbench()->Close();
  }
}
