#ifndef sylvIWorkbenchWindow_h
#define sylvIWorkbenchWindow_h

#include "sylvIPerspectiveDescriptor.h"
#include "sylvISelectionService.h"
#include "sylvShell.h"

namespace sylv
{

class IWorkbench;
class IWorkbenchPage;

/** One main window of the workbench: its shell (a QMainWindow), its page and selection service. */
class IWorkbenchWindow : public virtual Object
{
public:
  sylvObjectMacro(sylv::IWorkbenchWindow)

    virtual Shell::Pointer GetShell() const = 0;
  virtual IWorkbench * GetWorkbench() const = 0;
  /** The window's page; null once the window has closed. */
  virtual SmartPointer<IWorkbenchPage> GetActivePage() const = 0;
  virtual ISelectionService * GetSelectionService() const = 0;
  /** Closes the window (the workbench ends with its last window); returns whether it closed. */
  virtual bool Close() = 0;
  virtual bool IsClosing() const = 0;

  /** Sent when the page shows another perspective (null when it closed its last one). */
  Message1<const IPerspectiveDescriptor::Pointer &> PerspectiveActivated;
};

} // namespace sylv

#endif
