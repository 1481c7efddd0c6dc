/*
 * Passes calls from applications and plug-ins on to the Workbench class, and holds the ids of the
 * running application and product for the whole process. Both ids are empty until
 * SetRunningApplication() stores them.
 */
#include "sylvPlatformUI.h"

#include "sylvDisplay.h"
#include "sylvWorkbench.h"

#include "zorbRuntimeException.h"

namespace sylv
{

namespace
{
QString runningApplication;
QString runningProduct;
} // namespace

Display * PlatformUI::CreateDisplay()
{
  return new Display();
}

int PlatformUI::CreateAndRunWorkbench(Display * display, WorkbenchAdvisor * advisor)
{
  return Workbench::CreateAndRunWorkbench(display, advisor);
}

IWorkbench * PlatformUI::GetWorkbench()
{
  Workbench * workbench = Workbench::GetInstance();
  // Throws instead of returning null, so code that may run without a workbench has to ask
  // IsWorkbenchRunning() first.
  if (!workbench)
  {
    throw zorbRuntimeException("The workbench has not been created yet.");
  }
  return workbench;
}

bool PlatformUI::IsWorkbenchRunning()
{
  return Workbench::GetInstance() != nullptr;
}

void PlatformUI::SetRunningApplication(const QString & applicationId, const QString & productId)
{
  runningApplication = applicationId;
  runningProduct = productId;
}

QString PlatformUI::GetApplicationId()
{
  return runningApplication;
}

QString PlatformUI::GetProductId()
{
  return runningProduct;
}

Message1<IWorkbench *> & PlatformUI::WorkbenchStarted()
{
  // Created on first use and shared by all callers.
  static Message1<IWorkbench *> message;
  return message;
}

} // namespace sylv
