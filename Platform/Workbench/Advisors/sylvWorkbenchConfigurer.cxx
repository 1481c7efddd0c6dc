/*
 * Passes the advisor's requests on to the workbench and keeps the advisor's keyed data.
 */
#include "sylvWorkbenchConfigurer.h"

#include "sylvWorkbench.h"
#include "sylvWorkbenchWindow.h"
#include "sylvWorkbenchWindowConfigurer.h"

namespace sylv
{

WorkbenchConfigurer::WorkbenchConfigurer(Workbench * workbench)
  : m_Workbench(workbench)
{
}

IWorkbench * WorkbenchConfigurer::GetWorkbench()
{
  return m_Workbench;
}

SmartPointer<IWorkbenchWindowConfigurer> WorkbenchConfigurer::GetWindowConfigurer(
  const SmartPointer<IWorkbenchWindow> & window)
{
  // The cast yields null for a window of another class, and the caller then gets a null
  // configurer.
  WorkbenchWindow::Pointer own = window.Cast<WorkbenchWindow>();
  return own ? own->GetWindowConfigurer() : SmartPointer<IWorkbenchWindowConfigurer>();
}

void WorkbenchConfigurer::SetData(const QString & key, const Object::Pointer & data)
{
  // Null data removes the key, so the table never stores null entries.
  if (data)
  {
    m_Data.insert(key, data);
  }
  else
  {
    m_Data.remove(key);
  }
}

void WorkbenchConfigurer::EmergencyClose()
{
  m_Workbench->EmergencyClose();
}

bool WorkbenchConfigurer::EmergencyClosing()
{
  return m_Workbench->IsEmergencyClosing();
}

void WorkbenchConfigurer::OpenFirstTimeWindow()
{
  m_Workbench->OpenFirstTimeWindow();
}

bool WorkbenchConfigurer::RestoreState()
{
  // With saving and restoring off, the workbench is not even asked and the answer is false.
  return m_SaveAndRestore && m_Workbench->RestoreState();
}

} // namespace sylv
