#ifndef sylvWorkbenchWindow_h
#define sylvWorkbenchWindow_h

#include "sylvActionBarAdvisor.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvQtMainWindow.h"
#include "sylvSelectionService.h"
#include "sylvWorkbenchPage.h"
#include "sylvWorkbenchWindowConfigurer.h"

#include <QPointer>

#include <memory>

class QMimeData;

namespace sylv
{

class Workbench;
class WorkbenchWindowAdvisor;

/** A workbench window: a QtMainWindow with the page as its central widget, shaped by its window
 *  advisor and action-bar advisor. Made and opened by the workbench. */
class WorkbenchWindow : public IWorkbenchWindow
{
public:
  sylvObjectMacro(sylv::WorkbenchWindow)

    explicit WorkbenchWindow(Workbench * workbench);
  ~WorkbenchWindow() override;

  Shell::Pointer GetShell() const override { return m_Shell; }
  IWorkbench * GetWorkbench() const override;
  SmartPointer<IWorkbenchPage> GetActivePage() const override;
  ISelectionService * GetSelectionService() const override { return m_SelectionService.get(); }
  bool Close() override;
  bool IsClosing() const override { return m_Closing; }

  /** Makes the window and shows it in the perspective, or as the memento saved it. Exceptions of
   *  the advisors pass to the caller. */
  void Open(const QString & perspectiveId, const IMemento::Pointer & memento);
  void SaveState(const IMemento::Pointer & memento);
  /** Closes without asking the advisor (the workbench closes). */
  void CloseForShutdown();

  SmartPointer<WorkbenchWindowConfigurer> GetWindowConfigurer() const { return m_Configurer; }
  WorkbenchWindowAdvisor * GetWindowAdvisor() const { return m_Advisor.get(); }
  SelectionService * GetSelectionServiceImpl() const { return m_SelectionService.get(); }
  QtMainWindow * GetMainWindow() const { return m_MainWindow; }

  // For the main window.
  /** The user asks to close the window; returns whether it closes. */
  bool HandleShellClose();
  void Activated();
  /** The drop listener when `mime` carries one of the window's transfer types (any for null). */
  IDropTargetListener * DropListenerFor(const QMimeData * mime) const;

private:
  void DoClose();

  Workbench * m_Workbench;
  SmartPointer<WorkbenchWindowConfigurer> m_Configurer;
  std::unique_ptr<WorkbenchWindowAdvisor> m_Advisor;
  ActionBarAdvisor::Pointer m_ActionBarAdvisor;
  QPointer<QtMainWindow> m_MainWindow;
  Shell::Pointer m_Shell;
  SmartPointer<WorkbenchPage> m_Page;
  std::unique_ptr<SelectionService> m_SelectionService;
  bool m_Closing = false;
};

} // namespace sylv

#endif
