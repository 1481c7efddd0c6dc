/*
 * Stores what a window advisor sets for its window and applies part of it to the Qt main window
 * behind the window's shell. The second class finds that main window for the action-bar advisor,
 * going through the window configurer. Both hold their targets weakly and look them up on each
 * call.
 */
#include "sylvWorkbenchWindowConfigurer.h"

#include "sylvWorkbench.h"
#include "sylvWorkbenchConfigurer.h"
#include "sylvWorkbenchWindow.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

namespace sylv
{

WorkbenchWindowConfigurer::WorkbenchWindowConfigurer(WorkbenchWindow * window)
  : m_Window(IWorkbenchWindow::Pointer(window))
{
}

SmartPointer<IWorkbenchWindow> WorkbenchWindowConfigurer::GetWindow()
{
  return m_Window.Lock();
}

IWorkbenchConfigurer::Pointer WorkbenchWindowConfigurer::GetWorkbenchConfigurer()
{
  Workbench * workbench = Workbench::GetInstance();
  if (!workbench)
  {
    return IWorkbenchConfigurer::Pointer();
  }
  return workbench->GetConfigurer();
}

SmartPointer<IActionBarConfigurer> WorkbenchWindowConfigurer::GetActionBarConfigurer()
{
  // Made on first request, then shared by later calls.
  if (!m_ActionBarConfigurer)
  {
    m_ActionBarConfigurer = new ActionBarConfigurer(IWorkbenchWindowConfigurer::Pointer(this));
  }
  return m_ActionBarConfigurer;
}

QString WorkbenchWindowConfigurer::GetTitle()
{
  // Tests for null, not empty: a title set to "" stays empty, while one never set gives the
  // application name.
  return m_Title.isNull() ? QCoreApplication::applicationName() : m_Title;
}

void WorkbenchWindowConfigurer::SetTitle(const QString & title)
{
  m_Title = title;
  if (IWorkbenchWindow::Pointer window = m_Window.Lock())
  {
    // Before the shell exists the title is only stored.
    if (window->GetShell())
    {
      window->GetShell()->SetText(title);
    }
  }
}

void WorkbenchWindowConfigurer::AddEditorAreaTransfer(const QStringList & transferTypes)
{
  for (const QString & type : transferTypes)
  {
    // Keeps the first occurrence and the order: adding "text/uri-list" twice leaves one entry.
    if (!m_Transfers.contains(type))
    {
      m_Transfers << type;
    }
  }
}

void WorkbenchWindowConfigurer::SetData(const QString & key, const Object::Pointer & data)
{
  if (data)
  {
    m_Data.insert(key, data);
  }
  else
  {
    m_Data.remove(key);
  }
}

void WorkbenchWindowConfigurer::CreateDefaultContents(const Shell::Pointer & shell)
{
  auto * mainWindow = qobject_cast<QMainWindow *>(shell->GetControl());
  if (!mainWindow)
  {
    return;
  }
  // QMainWindow creates its menu bar on first access, so even a hidden one exists to be filled.
  mainWindow->menuBar()->setVisible(m_ShowMenuBar);
  if (m_ShowStatusLine)
  {
    // Called for its side effect: the first call creates the status bar. Skipping it leaves the
    // window without one.
    mainWindow->statusBar();
  }
}

ActionBarConfigurer::ActionBarConfigurer(const IWorkbenchWindowConfigurer::Pointer & windowConfigurer)
  : m_WindowConfigurer(windowConfigurer)
{
}

IWorkbenchWindowConfigurer::Pointer ActionBarConfigurer::GetWindowConfigurer()
{
  return m_WindowConfigurer.Lock();
}

QMenuBar * ActionBarConfigurer::GetMenuBar()
{
  QMainWindow * mainWindow = GetMainWindow();
  return mainWindow ? mainWindow->menuBar() : nullptr;
}

QMainWindow * ActionBarConfigurer::GetMainWindow()
{
  IWorkbenchWindowConfigurer::Pointer configurer = m_WindowConfigurer.Lock();
  IWorkbenchWindow::Pointer window = configurer ? configurer->GetWindow() : IWorkbenchWindow::Pointer();
  // Null when the configurer, the window or its shell is gone, or when the control is not a
  // QMainWindow; GetMenuBar then returns null too.
  return window && window->GetShell() ? qobject_cast<QMainWindow *>(window->GetShell()->GetControl()) : nullptr;
}

} // namespace sylv
