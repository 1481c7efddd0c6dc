/*
 * Runs the application from startup to exit: CreateAndRunWorkbench makes the one instance, and Run
 * calls the advisor's hooks, restores or opens windows and then stays in the event loop. Close,
 * Restart and EmergencyClose close the windows and end that loop, and Run turns the flags they
 * leave into the return code. m_Closing guards against a second shutdown. m_Windows holds the open
 * windows in opening order, which serves both saving and finding the active one.
 */
#include "sylvWorkbench.h"

#include "sylvDisplay.h"
#include "sylvEditorRegistry.h"
#include "sylvIntroManager.h"
#include "sylvPerspectiveRegistry.h"
#include "sylvPlatform.h"
#include "sylvPlatformUI.h"
#include "sylvViewIntroAdapterPart.h"
#include "sylvViewRegistry.h"
#include "sylvWorkbenchAdvisor.h"
#include "sylvWorkbenchConfigurer.h"
#include "sylvWorkbenchPage.h"
#include "sylvWorkbenchPreferenceConstants.h"
#include "sylvWorkbenchWindow.h"
#include "sylvXMLMemento.h"

#include "sylvIPreferencesService.h"
#include "zorbException.h"

#include "lumlog.h"

namespace sylv
{

namespace
{

Workbench * instance = nullptr;

// Null without a preferences service; SaveState then does nothing and RestoreState reports that
// nothing was restored.
IPreferences::Pointer WorkbenchNode()
{
  IPreferencesService * service = Platform::GetPreferencesService();
  return service ? service->GetSystemPreferences()->Node(QString::fromLatin1(WorkbenchPreferenceConstants::WORKBENCH_NODE))
                 : IPreferences::Pointer();
}

} // namespace

Workbench * Workbench::GetInstance()
{
  return instance;
}

int Workbench::CreateAndRunWorkbench(Display * display, WorkbenchAdvisor * advisor)
{
  if (instance)
  {
    LUM_ERROR << "A workbench runs already; a second one cannot be started.";
    return PlatformUI::RETURN_UNSTARTABLE;
  }
  if (!display || !advisor)
  {
    LUM_ERROR << "The workbench needs a display and an advisor.";
    return PlatformUI::RETURN_UNSTARTABLE;
  }
  Workbench workbench(display, advisor);
  // Declared after the workbench, so it is destroyed first: GetInstance already returns null while
  // the workbench's destructor runs. It also clears the pointer when Run throws.
  struct Reset
  {
    ~Reset() { instance = nullptr; }
  } reset;
  instance = &workbench;
  return workbench.Run();
}

Workbench::Workbench(Display * display, WorkbenchAdvisor * advisor)
  : m_Display(display)
  , m_Advisor(advisor)
{
  const ExtensionRegistry * extensions = Platform::GetExtensionRegistry();
  // Made before the view registry, whose factory for the intro view captures the plain pointer.
  m_IntroManager.reset(new IntroManager(IntroDescriptor::ForProduct(extensions, PlatformUI::GetProductId())));
  IntroManager * introManager = m_IntroManager.get();
  m_ViewRegistry.reset(
    new ViewRegistry(extensions, [introManager]() { return IViewPart::Pointer(new ViewIntroAdapterPart(introManager)); }));
  m_PerspectiveRegistry.reset(new PerspectiveRegistry(extensions));
  m_EditorRegistry.reset(new EditorRegistry(extensions));
  m_Configurer = new WorkbenchConfigurer(this);
}

// Run normally leaves no windows behind; this covers its early return and exceptions. The windows
// close while the intro manager and registries still exist.
Workbench::~Workbench()
{
  m_Closing = true;
  CloseAllWindows();
}

void Workbench::CloseAllWindows()
{
  while (!m_Windows.isEmpty())
  {
    // The local pointer keeps the window alive until it is off the list. Removing it here ends the
    // loop even if the window did not take itself off.
    WorkbenchWindow::Pointer window = m_Windows.last();
    window->CloseForShutdown();
    m_Windows.removeAll(window);
  }
}

int Workbench::Run()
{
  m_Advisor->InternalBasicInitialize(m_Configurer);
  m_Advisor->Initialize(m_Configurer);
  // Asked after Initialize, so a default set by then wins over the advisor's initial perspective.
  if (m_PerspectiveRegistry->GetDefaultPerspective().isEmpty())
  {
    m_PerspectiveRegistry->SetDefaultPerspective(m_Advisor->InitialPerspectiveId());
  }
  m_Advisor->PreStartup();
  const bool restored = m_Configurer->GetSaveAndRestore() && RestoreState();
  // The advisor's hooks may already have closed the workbench; then no window is opened, and an
  // empty list is not an error.
  if (!restored && !m_Closing)
  {
    m_Advisor->OpenWindows();
  }
  if (m_Windows.isEmpty() && !m_Closing)
  {
    LUM_ERROR << "The workbench could not open a window.";
    return PlatformUI::RETURN_UNSTARTABLE;
  }
  m_Advisor->PostStartup();
  PlatformUI::WorkbenchStarted().Send(this);
  m_Display->RunEventLoop();
  // The loop may also have ended from outside (QApplication::quit): close what is still open.
  m_Closing = true;
  CloseAllWindows();
  // An emergency close takes precedence over a restart asked for earlier.
  if (m_EmergencyClosing)
  {
    return PlatformUI::RETURN_EMERGENCY_CLOSE;
  }
  return m_Restart ? PlatformUI::RETURN_RESTART : PlatformUI::RETURN_OK;
}

SmartPointer<WorkbenchConfigurer> Workbench::GetConfigurer() const
{
  return m_Configurer;
}

bool Workbench::GetExitOnLastWindowClose() const
{
  return m_Configurer->GetExitOnLastWindowClose();
}

bool Workbench::Close()
{
  return DoClose(false);
}

bool Workbench::Restart()
{
  return DoClose(true);
}

// Close and Restart share this and differ only in the return code that Run gives. A refusal by
// PreShutdown leaves all flags untouched, so the workbench goes on as before.
bool Workbench::DoClose(bool restart)
{
  // A call made while the windows are closing succeeds at once, without asking the advisor again.
  if (m_Closing)
  {
    return true;
  }
  if (!m_Advisor->PreShutdown())
  {
    return false;
  }
  m_Closing = true;
  m_Restart = restart;
  // State is saved before the windows close, because SaveState walks m_Windows.
  if (m_Configurer->GetSaveAndRestore())
  {
    SaveState();
  }
  CloseAllWindows();
  m_Advisor->PostShutdown();
  m_Display->ExitEventLoop(0);
  return true;
}

// Skips the advisor's hooks and the saving of state. Its own flag, not m_Closing, stops a repeat,
// so it also works in the middle of a normal close.
void Workbench::EmergencyClose()
{
  if (m_EmergencyClosing)
  {
    return;
  }
  m_EmergencyClosing = true;
  m_Closing = true;
  CloseAllWindows();
  m_Display->ExitEventLoop(0);
}

// Tries the window that has the activation now, then the one last noted as active, then the last
// opened. With windows A and B open, A used last and another application in front, the result is
// A.
SmartPointer<IWorkbenchWindow> Workbench::GetActiveWorkbenchWindow() const
{
  for (const WorkbenchWindow::Pointer & window : m_Windows)
  {
    QWidget * shell = window->GetShell() ? window->GetShell()->GetControl() : nullptr;
    if (shell && shell->isActiveWindow())
    {
      return window;
    }
  }
  WorkbenchWindow::Pointer active = m_ActiveWindow.Lock();
  // Something else may still hold a closed window, so a successful lock does not prove that it is
  // open.
  if (active && m_Windows.contains(active))
  {
    return active;
  }
  return m_Windows.isEmpty() ? IWorkbenchWindow::Pointer() : IWorkbenchWindow::Pointer(m_Windows.last());
}

QList<SmartPointer<IWorkbenchWindow>> Workbench::GetWorkbenchWindows() const
{
  QList<IWorkbenchWindow::Pointer> windows;
  for (const WorkbenchWindow::Pointer & window : m_Windows)
  {
    windows << window;
  }
  return windows;
}

SmartPointer<IWorkbenchWindow> Workbench::OpenWorkbenchWindow(const QString & perspectiveId)
{
  return OpenWindow(perspectiveId.isEmpty() ? m_PerspectiveRegistry->GetDefaultPerspective() : perspectiveId,
                    IMemento::Pointer());
}

// Uses the advisor's initial perspective even when the registry has another default.
void Workbench::OpenFirstTimeWindow()
{
  OpenWindow(m_Advisor->InitialPerspectiveId(), IMemento::Pointer());
}

SmartPointer<IWorkbenchWindow> Workbench::OpenWindow(const QString & perspectiveId, const IMemento::Pointer & memento)
{
  WorkbenchWindow::Pointer window(new WorkbenchWindow(this));
  // Listed before Open, so code that runs during opening can already find the window. A failure
  // takes it off again, and WindowOpened is sent only on success.
  m_Windows << window;
  try
  {
    window->Open(perspectiveId, memento);
  }
  catch (const std::exception & exception)
  {
    LUM_ERROR << "A workbench window could not be opened: " << exception.what();
    window->CloseForShutdown();
    m_Windows.removeAll(window);
    return IWorkbenchWindow::Pointer();
  }
  m_ActiveWindow = window;
  WindowOpened.Send(window);
  return window;
}

SmartPointer<IWorkbenchPage> Workbench::ShowPerspective(const QString & perspectiveId,
                                                        const SmartPointer<IWorkbenchWindow> & window)
{
  // An unknown id returns null and changes nothing. Without a window argument the active window is
  // used; null also comes back when there is no window or page.
  IPerspectiveDescriptor::Pointer perspective = m_PerspectiveRegistry->FindPerspectiveWithId(perspectiveId);
  if (!perspective)
  {
    LUM_WARN << "There is no perspective with the id " << perspectiveId << ".";
    return IWorkbenchPage::Pointer();
  }
  IWorkbenchWindow::Pointer target = window ? window : GetActiveWorkbenchWindow();
  IWorkbenchPage::Pointer page = target ? target->GetActivePage() : IWorkbenchPage::Pointer();
  if (page)
  {
    page->SetPerspective(perspective);
  }
  return page;
}

IViewRegistry * Workbench::GetViewRegistry() const
{
  return m_ViewRegistry.get();
}

IPerspectiveRegistry * Workbench::GetPerspectiveRegistry() const
{
  return m_PerspectiveRegistry.get();
}

IEditorRegistry * Workbench::GetEditorRegistry() const
{
  return m_EditorRegistry.get();
}

IIntroManager * Workbench::GetIntroManager() const
{
  return m_IntroManager.get();
}

// May drop the last reference, so a caller that goes on using the window must hold its own. An
// unlisted window is ignored.
void Workbench::RemoveWindow(WorkbenchWindow * window)
{
  for (int i = 0; i < m_Windows.size(); ++i)
  {
    if (m_Windows[i].GetPointer() == window)
    {
      m_Windows.removeAt(i);
      break;
    }
  }
}

void Workbench::WindowActivated(WorkbenchWindow * window)
{
  m_ActiveWindow = WorkbenchWindow::Pointer(window);
}

// Writes one XML text with an "advisor" child and one "window" child per open window, stored under
// a single preference key. A failed flush is only logged, so it does not stop the shutdown.
void Workbench::SaveState()
{
  IPreferences::Pointer node = WorkbenchNode();
  if (!node)
  {
    return;
  }
  XMLMemento::Pointer root = XMLMemento::CreateWriteRoot(QStringLiteral("workbench"));
  m_Advisor->SaveState(root->CreateChild(QStringLiteral("advisor")));
  for (const WorkbenchWindow::Pointer & window : m_Windows)
  {
    window->SaveState(root->CreateChild(QStringLiteral("window")));
  }
  node->Put(QString::fromLatin1(WorkbenchPreferenceConstants::WORKBENCH_STATE), root->SaveToString());
  try
  {
    node->Flush();
  }
  catch (const zorbException & exception)
  {
    LUM_WARN << "The workbench's windows could not be saved: " << exception.what();
  }
}

// Returns false when no window came back, and Run then lets the advisor open windows. If one of
// three saved windows fails to open, the other two remain and the result is true.
bool Workbench::RestoreState()
{
  IPreferences::Pointer node = WorkbenchNode();
  const QString text = node ? node->Get(QString::fromLatin1(WorkbenchPreferenceConstants::WORKBENCH_STATE), QString())
                            : QString();
  XMLMemento::Pointer root = text.isEmpty() ? XMLMemento::Pointer() : XMLMemento::CreateReadRoot(text);
  // Checked before the advisor's part is read, so a text without windows restores nothing at all.
  if (!root || root->GetType() != QLatin1String("workbench") || root->GetChildren(QStringLiteral("window")).isEmpty())
  {
    return false;
  }
  if (IMemento::Pointer advisor = root->GetChild(QStringLiteral("advisor")))
  {
    m_Advisor->RestoreState(advisor);
  }
  for (const IMemento::Pointer & window : root->GetChildren(QStringLiteral("window")))
  {
    OpenWindow(m_PerspectiveRegistry->GetDefaultPerspective(), window);
  }
  return !m_Windows.isEmpty();
}

} // namespace sylv
