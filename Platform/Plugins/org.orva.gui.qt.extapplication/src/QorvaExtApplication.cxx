/*
 * Runs the workbench inside one call: RunApplication blocks until the workbench closes and
 * translates its return code, and StopApplication ends that call by closing it.
 */
#include "QorvaExtApplication.h"

#include "QorvaExtAppWorkbenchAdvisor.h"
#include "sylvDisplay.h"
#include "sylvIWorkbench.h"
#include "sylvPlatformUI.h"

#include <memory>

QorvaExtApplication::QorvaExtApplication() = default;

QorvaExtApplication::~QorvaExtApplication() = default;

QVariant QorvaExtApplication::RunApplication()
{
  // Declared before the advisor and so destroyed after it; both outlive the run, which gets raw
  // pointers.
  std::unique_ptr<sylv::Display> display(sylv::PlatformUI::CreateDisplay());
  std::unique_ptr<QorvaExtAppWorkbenchAdvisor> advisor(new QorvaExtAppWorkbenchAdvisor());
  const int code = sylv::PlatformUI::CreateAndRunWorkbench(display.get(), advisor.get());
  return QVariant(code == sylv::PlatformUI::RETURN_RESTART ? sylv::IApplication::EXIT_RESTART : sylv::IApplication::EXIT_OK);
}

void QorvaExtApplication::StopApplication()
{
  if (sylv::PlatformUI::IsWorkbenchRunning())
  {
    sylv::PlatformUI::GetWorkbench()->Close();
  }
}
