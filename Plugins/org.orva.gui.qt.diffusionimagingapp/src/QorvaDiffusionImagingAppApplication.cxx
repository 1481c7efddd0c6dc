/*
 * Runs the diffusion workbench and translates its return code for the platform: RETURN_RESTART
 * becomes EXIT_RESTART, and other codes become EXIT_OK. StopApplication does nothing, so it does
 * not cut a run short.
 */
#include "QorvaDiffusionImagingAppApplication.h"

#include "QorvaDiffusionImagingAppWorkbenchAdvisor.h"
#include "sylvDisplay.h"
#include "sylvPlatformUI.h"

#include <memory>

QorvaDiffusionImagingAppApplication::~QorvaDiffusionImagingAppApplication() = default;

QVariant QorvaDiffusionImagingAppApplication::RunApplication()
{
  // Destroyed in reverse order, the advisor before the display, also when the workbench throws.
  std::unique_ptr<sylv::Display> display(sylv::PlatformUI::CreateDisplay());
  std::unique_ptr<QorvaDiffusionImagingAppWorkbenchAdvisor> advisor(new QorvaDiffusionImagingAppWorkbenchAdvisor());
  // Returns only when the workbench has ended. It receives plain pointers; both objects stay owned
  // by this method.
  const int code = sylv::PlatformUI::CreateAndRunWorkbench(display.get(), advisor.get());
  return code == sylv::PlatformUI::RETURN_RESTART ? QVariant(sylv::IApplication::EXIT_RESTART)
                                                  : QVariant(sylv::IApplication::EXIT_OK);
}

void QorvaDiffusionImagingAppApplication::StopApplication() {}
