/*
 * Builds a window's actions and hands its bars to virtual hooks that subclasses fill.
 * FillActionBars makes the actions first, so that the fill hooks can fetch them with GetAction
 * once MakeActions has registered them.
 */
#include "sylvActionBarAdvisor.h"

#include "sylvIWorkbenchWindow.h"

#include <QAction>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>

namespace sylv
{

ActionBarAdvisor::ActionBarAdvisor(const IActionBarConfigurer::Pointer & configurer)
  : m_Configurer(configurer)
{
}

ActionBarAdvisor::~ActionBarAdvisor() = default;

void ActionBarAdvisor::FillActionBars(int flags)
{
  // FILL_ALL is 0x0E, which leaves the FILL_PROXY bit 0x01 clear, so a full fill also makes the
  // actions.
  if (!(flags & FILL_PROXY))
  {
    MakeActions(m_Configurer->GetWindowConfigurer()->GetWindow().GetPointer());
  }
  if (flags & FILL_MENU_BAR)
  {
    FillMenuBar(m_Configurer->GetMenuBar());
  }
  QMainWindow * mainWindow = m_Configurer->GetMainWindow();
  if ((flags & FILL_TOOL_BAR) && mainWindow)
  {
    auto * toolBar = new QToolBar(QStringLiteral("Main"));
    toolBar->setObjectName(QStringLiteral("sylvMainToolBar"));
    FillToolBar(toolBar);
    // The tool bar has no parent until addToolBar, so an empty one must be deleted here.
    if (toolBar->actions().isEmpty())
    {
      delete toolBar;
    }
    else
    {
      mainWindow->addToolBar(toolBar);
    }
  }
  if ((flags & FILL_STATUS_LINE) && mainWindow && m_Configurer->GetWindowConfigurer()->GetShowStatusLine())
  {
    FillStatusLine(mainWindow->statusBar());
  }
}

bool ActionBarAdvisor::SaveState(IMemento::Pointer)
{
  return true;
}

bool ActionBarAdvisor::RestoreState(IMemento::Pointer)
{
  return true;
}

void ActionBarAdvisor::Register(QAction * action)
{
  if (action)
  {
    // A second action with the same object name replaces the first.
    m_Actions.insert(action->objectName(), action);
  }
}

IActionBarConfigurer::Pointer ActionBarAdvisor::GetActionBarConfigurer() const
{
  return m_Configurer;
}

void ActionBarAdvisor::MakeActions(IWorkbenchWindow *) {}

QAction * ActionBarAdvisor::GetAction(const QString & id) const
{
  // Null for an unknown id, and also once the action has been deleted, because QPointer clears
  // itself.
  return m_Actions.value(id).data();
}

void ActionBarAdvisor::FillToolBar(QToolBar *) {}

void ActionBarAdvisor::FillStatusLine(QStatusBar *) {}

} // namespace sylv
