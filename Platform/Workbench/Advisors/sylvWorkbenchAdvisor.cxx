/*
 * Supplies the neutral defaults of the advisor hooks: they do nothing, agree, or return an empty
 * value. Only OpenWindows acts, through the configurer.
 */
#include "sylvWorkbenchAdvisor.h"

namespace sylv
{

WorkbenchAdvisor::WorkbenchAdvisor() = default;

WorkbenchAdvisor::~WorkbenchAdvisor() = default;

void WorkbenchAdvisor::Initialize(IWorkbenchConfigurer::Pointer) {}

void WorkbenchAdvisor::PreStartup() {}

void WorkbenchAdvisor::PostStartup() {}

bool WorkbenchAdvisor::PreShutdown()
{
  return true;
}

void WorkbenchAdvisor::PostShutdown() {}

IEditorInput::Pointer WorkbenchAdvisor::GetDefaultPageInput()
{
  return IEditorInput::Pointer();
}

QString WorkbenchAdvisor::GetMainPreferencePageId() const
{
  return QString();
}

void WorkbenchAdvisor::OpenWindows()
{
  // Needs the configurer from InternalBasicInitialize; an override may open other windows instead.
  GetWorkbenchConfigurer()->OpenFirstTimeWindow();
}

bool WorkbenchAdvisor::SaveState(IMemento::Pointer)
{
  return true;
}

bool WorkbenchAdvisor::RestoreState(IMemento::Pointer)
{
  return true;
}

} // namespace sylv
