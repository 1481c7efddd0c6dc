#ifndef sylvWorkbenchAdvisor_h
#define sylvWorkbenchAdvisor_h

#include "sylvIEditorInput.h"
#include "sylvIMemento.h"
#include "sylvIWorkbenchConfigurer.h"
#include "sylvIWorkbenchWindowConfigurer.h"

namespace sylv
{

class WorkbenchWindowAdvisor;

/** How an application shapes its workbench (PlatformUI::CreateAndRunWorkbench). The workbench
 *  calls, in this order: Initialize, PreStartup, RestoreState (when restoring) or OpenWindows,
 *  PostStartup; then, when it closes, PreShutdown (which may refuse), SaveState (when saving) and
 *  PostShutdown. Each window gets its own window advisor from CreateWindowAdvisor. */
class WorkbenchAdvisor
{
public:
  WorkbenchAdvisor();
  virtual ~WorkbenchAdvisor();

  /** Called first; the base keeps nothing of its own (the configurer is at hand through
   *  GetWorkbenchConfigurer). */
  virtual void Initialize(IWorkbenchConfigurer::Pointer configurer);
  virtual void PreStartup();
  virtual void PostStartup();
  /** Whether the workbench may close (true). */
  virtual bool PreShutdown();
  virtual void PostShutdown();
  /** A new window advisor for a window; the workbench owns and deletes it. */
  virtual WorkbenchWindowAdvisor * CreateWindowAdvisor(IWorkbenchWindowConfigurer::Pointer configurer) = 0;
  /** The input of the default editor a new page opens (null: the editor chooses). */
  virtual IEditorInput::Pointer GetDefaultPageInput();
  /** The perspective of the first window. */
  virtual QString InitialPerspectiveId() = 0;
  /** The page the preferences dialog shows first (empty: its first page). */
  virtual QString GetMainPreferencePageId() const;
  /** Opens the first window (OpenFirstTimeWindow of the configurer). */
  virtual void OpenWindows();
  virtual bool SaveState(IMemento::Pointer memento);
  virtual bool RestoreState(IMemento::Pointer memento);

  IWorkbenchConfigurer::Pointer GetWorkbenchConfigurer() const { return m_Configurer; }
  /** For the workbench: hands over the configurer before Initialize. */
  void InternalBasicInitialize(const IWorkbenchConfigurer::Pointer & configurer) { m_Configurer = configurer; }

private:
  IWorkbenchConfigurer::Pointer m_Configurer;
};

} // namespace sylv

#endif
