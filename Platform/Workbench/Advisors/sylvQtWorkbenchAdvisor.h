#ifndef sylvQtWorkbenchAdvisor_h
#define sylvQtWorkbenchAdvisor_h

#include "sylvWorkbenchAdvisor.h"

namespace sylv
{

/** The workbench advisor of Qt applications: Initialize lets the workbench, not Qt, decide when
 *  the application ends (closing a window does not quit the event loop by itself). */
class QtWorkbenchAdvisor : public WorkbenchAdvisor
{
public:
  void Initialize(IWorkbenchConfigurer::Pointer configurer) override;
};

} // namespace sylv

#endif
