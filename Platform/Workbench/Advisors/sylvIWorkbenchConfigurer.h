#ifndef sylvIWorkbenchConfigurer_h
#define sylvIWorkbenchConfigurer_h

#include "sylvObject.h"

namespace sylv
{

class IWorkbench;
class IWorkbenchWindow;
class IWorkbenchWindowConfigurer;

/** What the workbench advisor may configure on the workbench (WorkbenchAdvisor::Initialize). */
class IWorkbenchConfigurer : public virtual Object
{
public:
  sylvObjectMacro(sylv::IWorkbenchConfigurer)

    virtual IWorkbench * GetWorkbench() = 0;

  /** Whether the workbench saves its windows (size, perspective, open views and their layout) in
   *  the preferences when it closes and opens them so at the next start. Off by default. */
  virtual bool GetSaveAndRestore() = 0;
  virtual void SetSaveAndRestore(bool enabled) = 0;

  /** Whether closing the last window closes the workbench (on by default). */
  virtual bool GetExitOnLastWindowClose() = 0;
  virtual void SetExitOnLastWindowClose(bool enabled) = 0;

  virtual SmartPointer<IWorkbenchWindowConfigurer> GetWindowConfigurer(const SmartPointer<IWorkbenchWindow> & window) = 0;

  /** Values the advisor keeps with the workbench. */
  virtual Object::Pointer GetData(const QString & key) const = 0;
  virtual void SetData(const QString & key, const Object::Pointer & data) = 0;

  /** Closes the workbench at once, without asking the advisors or saving anything. */
  virtual void EmergencyClose() = 0;
  virtual bool EmergencyClosing() = 0;

  /** Opens the first window in the advisor's initial perspective (WorkbenchAdvisor::OpenWindows). */
  virtual void OpenFirstTimeWindow() = 0;
  /** Opens the windows saved at the end of the previous session; false when there was nothing to
   *  restore (or saving and restoring is off). */
  virtual bool RestoreState() = 0;
};

} // namespace sylv

#endif
