#ifndef sylvPlatformUI_h
#define sylvPlatformUI_h

#include "sylvMessage.h"

#include <QString>

namespace sylv
{

class Display;
class IWorkbench;
class WorkbenchAdvisor;

/** The entry to the workbench for applications and plug-ins. */
class PlatformUI
{
public:
  /** The symbolic name of the workbench's own plug-in. */
  static constexpr const char * PLUGIN_ID = "org.sylvar.ui.qt";

  /** Results of CreateAndRunWorkbench. */
  static constexpr int RETURN_OK = 0;
  static constexpr int RETURN_RESTART = 1;
  static constexpr int RETURN_UNSTARTABLE = 2;
  static constexpr int RETURN_EMERGENCY_CLOSE = 3;

  /** A new display on the running QApplication; the caller deletes it. */
  static Display * CreateDisplay();

  /** Creates the workbench with the advisor, opens its windows and runs the event loop until the
   *  workbench closes. Returns RETURN_RESTART when a restart was asked for, RETURN_UNSTARTABLE when
   *  no window could be opened (or a workbench runs already), else RETURN_OK. The advisor stays the
   *  caller's. */
  static int CreateAndRunWorkbench(Display * display, WorkbenchAdvisor * advisor);

  /** The running workbench; throws zorbRuntimeException while there is none. */
  static IWorkbench * GetWorkbench();
  static bool IsWorkbenchRunning();

  /** The application and product the platform runs (set by orva::BaseApplication); the product
   *  decides which intro is shown. */
  static void SetRunningApplication(const QString & applicationId, const QString & productId);
  static QString GetApplicationId();
  static QString GetProductId();

  /** Sent once per run of the workbench, after its first windows opened and the advisor's
   *  PostStartup ran, before the event loop starts. */
  static Message1<IWorkbench *> & WorkbenchStarted();
};

} // namespace sylv

#endif
