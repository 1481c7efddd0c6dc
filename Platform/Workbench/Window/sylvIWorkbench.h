#ifndef sylvIWorkbench_h
#define sylvIWorkbench_h

#include "sylvIEditorDescriptor.h"
#include "sylvIIntroManager.h"
#include "sylvIPerspectiveRegistry.h"
#include "sylvIViewRegistry.h"

namespace sylv
{

class Display;
class IWorkbenchPage;
class IWorkbenchWindow;

/** The running workbench (sylv::PlatformUI::GetWorkbench): its windows and registries. One per
 *  run of PlatformUI::CreateAndRunWorkbench; used on the GUI thread. */
class IWorkbench
{
public:
  virtual ~IWorkbench() = default;

  virtual Display * GetDisplay() const = 0;

  /** Closes every window and ends the workbench (CreateAndRunWorkbench returns RETURN_OK). The
   *  workbench advisor's PreShutdown may refuse; returns whether the workbench closes. */
  virtual bool Close() = 0;
  /** As Close, but CreateAndRunWorkbench returns RETURN_RESTART. */
  virtual bool Restart() = 0;
  /** True from the moment Close or Restart goes ahead. */
  virtual bool IsClosing() const = 0;

  /** The window that has the focus, else the one activated last; null when none is open. */
  virtual SmartPointer<IWorkbenchWindow> GetActiveWorkbenchWindow() const = 0;
  virtual QList<SmartPointer<IWorkbenchWindow>> GetWorkbenchWindows() const = 0;
  /** Opens a new window showing the perspective (the default perspective for an empty id). */
  virtual SmartPointer<IWorkbenchWindow> OpenWorkbenchWindow(const QString & perspectiveId) = 0;
  /** Shows the perspective in the window (the active window when null) and returns its page; a
   *  perspective id that is not registered changes nothing and gives null (with a warning). */
  virtual SmartPointer<IWorkbenchPage> ShowPerspective(const QString & perspectiveId,
                                                       const SmartPointer<IWorkbenchWindow> & window) = 0;

  virtual IViewRegistry * GetViewRegistry() const = 0;
  virtual IPerspectiveRegistry * GetPerspectiveRegistry() const = 0;
  virtual IEditorRegistry * GetEditorRegistry() const = 0;
  virtual IIntroManager * GetIntroManager() const = 0;

  /** Sent after a window has opened and before it closes. */
  Message1<const SmartPointer<IWorkbenchWindow> &> WindowOpened;
  Message1<const SmartPointer<IWorkbenchWindow> &> WindowClosing;
};

} // namespace sylv

#endif
