/*
 * Runs the base initialization, then turns off Qt's quit on last window closed.
 */
#include "sylvQtWorkbenchAdvisor.h"

#include <QApplication>

namespace sylv
{

void QtWorkbenchAdvisor::Initialize(IWorkbenchConfigurer::Pointer configurer)
{
  WorkbenchAdvisor::Initialize(configurer);
  QApplication::setQuitOnLastWindowClosed(false);
}

} // namespace sylv
