/*
 * Supplies the tests with a workbench advisor that makes recording window advisors, which in turn
 * make recording action-bar advisors. All of them append to the one string list in the workbench
 * advisor, so a test can compare a single sequence across the three levels. Public fields of that
 * advisor steer the run, such as refusing to close or passing a drop listener. The functions at
 * the end lead from the workbench to its active window, main window, page and docks.
 */
#ifndef RecordingAdvisors_h
#define RecordingAdvisors_h

// Advisors that write down which of their operations the workbench calls, in order.

#include "sylvActionBarAdvisor.h"
#include "sylvIWorkbench.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvQtWorkbenchAdvisor.h"
#include "sylvWorkbenchWindowAdvisor.h"

#include <QStringList>

#include <memory>

// Writes to a list it does not own; the advisor that holds the list must outlive the action bars.
class RecordingActionBarAdvisor : public sylv::ActionBarAdvisor
{
public:
  RecordingActionBarAdvisor(const sylv::IActionBarConfigurer::Pointer & configurer, QStringList * calls)
    : sylv::ActionBarAdvisor(configurer)
    , m_Calls(calls)
  {
  }

protected:
  void MakeActions(sylv::IWorkbenchWindow *) override { *m_Calls << "MakeActions"; }
  void FillMenuBar(QMenuBar *) override { *m_Calls << "FillMenuBar"; }

private:
  QStringList * m_Calls;
};

// Borrows the list, the drop listener and the refusal flag, so all three must outlive the window.
class RecordingWindowAdvisor : public sylv::WorkbenchWindowAdvisor
{
public:
  RecordingWindowAdvisor(const sylv::IWorkbenchWindowConfigurer::Pointer & configurer, QStringList * calls,
                         sylv::IDropTargetListener * dropListener, const bool * refuseClose)
    : sylv::WorkbenchWindowAdvisor(configurer)
    , m_Calls(calls)
    , m_DropListener(dropListener)
    , m_RefuseClose(refuseClose)
  {
  }

  void PreWindowOpen() override
  {
    *m_Calls << "PreWindowOpen";
    // Done here because the window reads the transfer types and the listener after PreWindowOpen.
    // Without a listener neither is set, and the window accepts no drops.
    if (m_DropListener)
    {
      GetWindowConfigurer()->AddEditorAreaTransfer(QStringList("text/uri-list"));
      GetWindowConfigurer()->ConfigureEditorAreaDropListener(m_DropListener);
    }
    // The tests compare the size of a newly opened window with these numbers.
    GetWindowConfigurer()->SetInitialSize(QPoint(900, 700));
  }
  sylv::SmartPointer<sylv::ActionBarAdvisor> CreateActionBarAdvisor(
    sylv::SmartPointer<sylv::IActionBarConfigurer> configurer) override
  {
    *m_Calls << "CreateActionBarAdvisor";
    return sylv::SmartPointer<sylv::ActionBarAdvisor>(new RecordingActionBarAdvisor(configurer, m_Calls));
  }
  void PostWindowRestore() override { *m_Calls << "PostWindowRestore"; }
  void OpenIntro() override
  {
    *m_Calls << "OpenIntro";
    // The base class is called as well as recorded, since the intro tests need the intro to be
    // really opened.
    sylv::WorkbenchWindowAdvisor::OpenIntro();
  }
  void PostWindowCreate() override { *m_Calls << "PostWindowCreate"; }
  void PostWindowOpen() override { *m_Calls << "PostWindowOpen"; }
  bool PreWindowShellClose() override
  {
    *m_Calls << "PreWindowShellClose";
    // Read through the pointer at each request, so a test can change the answer while the window
    // is open.
    return !*m_RefuseClose;
  }
  void PostWindowClose() override { *m_Calls << "PostWindowClose"; }

private:
  QStringList * m_Calls;
  sylv::IDropTargetListener * m_DropListener;
  const bool * m_RefuseClose;
};

// Has to outlive the run: the window advisors keep pointers to its list and to one of its flags.
class RecordingAdvisor : public sylv::QtWorkbenchAdvisor
{
public:
  explicit RecordingAdvisor(const QString & perspective = "org.tarvic.fixture.perspective.one")
    : m_Perspective(perspective)
  {
  }

  QStringList calls;
  // Read once in Initialize, so it must be set before the run. The same holds for dropListener,
  // read when a window advisor is made; the two refusal flags are read at each request.
  bool saveAndRestore = false;
  bool refuseShutdown = false;
  bool refuseWindowClose = false;
  sylv::IDropTargetListener * dropListener = nullptr;

  void Initialize(sylv::IWorkbenchConfigurer::Pointer configurer) override
  {
    sylv::QtWorkbenchAdvisor::Initialize(configurer);
    configurer->SetSaveAndRestore(saveAndRestore);
    calls << "Initialize";
  }
  void PreStartup() override { calls << "PreStartup"; }
  void PostStartup() override { calls << "PostStartup"; }
  bool PreShutdown() override
  {
    calls << "PreShutdown";
    return !refuseShutdown;
  }
  void PostShutdown() override { calls << "PostShutdown"; }
  sylv::WorkbenchWindowAdvisor * CreateWindowAdvisor(sylv::IWorkbenchWindowConfigurer::Pointer configurer) override
  {
    calls << "CreateWindowAdvisor";
    // The window takes ownership of the advisor returned here, while the list and the flag stay
    // with this object.
    return new RecordingWindowAdvisor(configurer, &calls, dropListener, &refuseWindowClose);
  }
  QString InitialPerspectiveId() override { return m_Perspective; }
  bool RestoreState(sylv::IMemento::Pointer) override
  {
    calls << "RestoreState";
    return true;
  }

private:
  QString m_Perspective;
};

#include "sylvIWorkbenchPage.h"
#include "tarvicWorkbenchTesting.h"

#include <QDockWidget>
#include <QMainWindow>

/** The fixture plug-in of these tests. */
inline QString WorkbenchFixture()
{
  return tarvic::testing::PluginLibrary(QStringLiteral(TARVIC_WORKBENCH_FIXTURE_DIR),
                                        QStringLiteral("org.tarvic.fixture.workbench"));
}

inline sylv::IWorkbenchWindow::Pointer ActiveWindow(sylv::IWorkbench * workbench)
{
  return workbench->GetActiveWorkbenchWindow();
}

// Needs an active window. The result is null when the shell's control is not a QMainWindow.
inline QMainWindow * MainWindowOf(sylv::IWorkbench * workbench)
{
  return qobject_cast<QMainWindow *>(ActiveWindow(workbench)->GetShell()->GetControl());
}

inline sylv::IWorkbenchPage::Pointer PageOf(sylv::IWorkbench * workbench)
{
  return ActiveWindow(workbench)->GetActivePage();
}

// Docks carry the view's id as their object name. Null means that the window has no dock for the
// view, which the tests use to check that a failed view leaves none behind.
inline QDockWidget * DockOf(sylv::IWorkbench * workbench, const QString & viewId)
{
  return MainWindowOf(workbench)->findChild<QDockWidget *>(viewId);
}

#endif
