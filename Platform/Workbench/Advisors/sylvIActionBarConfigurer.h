#ifndef sylvIActionBarConfigurer_h
#define sylvIActionBarConfigurer_h

#include "sylvIWorkbenchWindowConfigurer.h"

class QMainWindow;
class QMenuBar;

namespace sylv
{

/** What the action-bar advisor fills: the menu bar of its window (and the window itself, for tool
 *  bars). */
class IActionBarConfigurer : public virtual Object
{
public:
  sylvObjectMacro(sylv::IActionBarConfigurer)

    virtual IWorkbenchWindowConfigurer::Pointer GetWindowConfigurer() = 0;
  virtual QMenuBar * GetMenuBar() = 0;
  virtual QMainWindow * GetMainWindow() = 0;
};

} // namespace sylv

#endif
