/*
 * Declares the object that owns the windows, registries and intro manager and runs the event loop.
 * Outside code gets it through GetInstance, while windows report back through RemoveWindow and
 * WindowActivated.
 */
#ifndef sylvWorkbench_h
#define sylvWorkbench_h

#include "sylvIWorkbench.h"
#include "sylvIWorkbenchWindow.h"

#include <memory>

namespace sylv
{

class EditorRegistry;
class IntroManager;
class PerspectiveRegistry;
class ViewRegistry;
class WorkbenchAdvisor;
class WorkbenchConfigurer;
class WorkbenchWindow;

/** The workbench of one PlatformUI::CreateAndRunWorkbench. Its registries are read from the
 *  extension registry of the running plug-in framework when it is made. */
class Workbench : public IWorkbench
{
public:
  /** The running workbench, or null. */
  static Workbench * GetInstance();
  // Blocks until the event loop ends and returns a PlatformUI code. Null arguments or a workbench
  // already running give RETURN_UNSTARTABLE.
  static int CreateAndRunWorkbench(Display * display, WorkbenchAdvisor * advisor);

  ~Workbench() override;

  Display * GetDisplay() const override { return m_Display; }
  bool Close() override;
  bool Restart() override;
  bool IsClosing() const override { return m_Closing; }
  SmartPointer<IWorkbenchWindow> GetActiveWorkbenchWindow() const override;
  QList<SmartPointer<IWorkbenchWindow>> GetWorkbenchWindows() const override;
  SmartPointer<IWorkbenchWindow> OpenWorkbenchWindow(const QString & perspectiveId) override;
  SmartPointer<IWorkbenchPage> ShowPerspective(const QString & perspectiveId,
                                               const SmartPointer<IWorkbenchWindow> & window) override;
  IViewRegistry * GetViewRegistry() const override;
  IPerspectiveRegistry * GetPerspectiveRegistry() const override;
  IEditorRegistry * GetEditorRegistry() const override;
  IIntroManager * GetIntroManager() const override;

  WorkbenchAdvisor * GetAdvisor() const { return m_Advisor; }
  SmartPointer<WorkbenchConfigurer> GetConfigurer() const;
  IntroManager * GetIntroManagerImpl() const { return m_IntroManager.get(); }
  bool GetExitOnLastWindowClose() const;

  void OpenFirstTimeWindow();
  bool RestoreState();
  void EmergencyClose();
  bool IsEmergencyClosing() const { return m_EmergencyClosing; }

  // For the windows.
  void RemoveWindow(WorkbenchWindow * window);
  void WindowActivated(WorkbenchWindow * window);

private:
  // Private, so that CreateAndRunWorkbench stays the only way to make one.
  Workbench(Display * display, WorkbenchAdvisor * advisor);
  int Run();
  SmartPointer<IWorkbenchWindow> OpenWindow(const QString & perspectiveId, const IMemento::Pointer & memento);
  void SaveState();
  void CloseAllWindows();
  bool DoClose(bool restart);

  // The display and the advisor are borrowed: both must outlive the workbench, which does not
  // delete them.
  Display * m_Display;
  WorkbenchAdvisor * m_Advisor;
  SmartPointer<WorkbenchConfigurer> m_Configurer;
  std::unique_ptr<ViewRegistry> m_ViewRegistry;
  std::unique_ptr<PerspectiveRegistry> m_PerspectiveRegistry;
  std::unique_ptr<EditorRegistry> m_EditorRegistry;
  std::unique_ptr<IntroManager> m_IntroManager;
  // Declared after the intro manager and thus destroyed before it, since an intro view calls the
  // manager from its destructor.
  QList<SmartPointer<WorkbenchWindow>> m_Windows;
  // Weak, so that remembering the last active window does not keep a closed one alive.
  WeakPointer<WorkbenchWindow> m_ActiveWindow;
  // Set once and never cleared; a workbench that has begun to close cannot resume.
  bool m_Closing = false;
  // Read by Run after the loop, to choose between RETURN_RESTART and RETURN_OK.
  bool m_Restart = false;
  bool m_EmergencyClosing = false;
};

} // namespace sylv

#endif
