/*
 * Gives a window advisor its default behaviour: the window hooks do nothing or agree, the contents
 * come from the configurer, and the bars stay empty. OpenIntro is the one step with a decision of
 * its own. Subclasses override just the hooks they need.
 */
#include "sylvWorkbenchWindowAdvisor.h"

#include "sylvIWorkbench.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvWorkbenchPreferenceConstants.h"

namespace sylv
{

namespace
{

/** The bars of a window whose advisor makes none. */
class EmptyActionBarAdvisor : public ActionBarAdvisor
{
public:
  using ActionBarAdvisor::ActionBarAdvisor;

protected:
  // FillMenuBar is pure virtual in the base, so it needs a body here; the base's other fill hooks
  // are already empty.
  void FillMenuBar(QMenuBar *) override {}
};

} // namespace

WorkbenchWindowAdvisor::WorkbenchWindowAdvisor(const IWorkbenchWindowConfigurer::Pointer & configurer)
  : m_Configurer(configurer)
{
}

WorkbenchWindowAdvisor::~WorkbenchWindowAdvisor() = default;

void WorkbenchWindowAdvisor::PreWindowOpen() {}

SmartPointer<ActionBarAdvisor> WorkbenchWindowAdvisor::CreateActionBarAdvisor(SmartPointer<IActionBarConfigurer> configurer)
{
  // Returns a real advisor rather than null, so a caller can fill the bars without a special case.
  return SmartPointer<ActionBarAdvisor>(new EmptyActionBarAdvisor(configurer));
}

void WorkbenchWindowAdvisor::PostWindowRestore() {}

void WorkbenchWindowAdvisor::OpenIntro()
{
  // The window is used unchecked, so this must run while it still exists.
  IWorkbenchWindow::Pointer window = m_Configurer->GetWindow();
  IIntroManager * intro = window->GetWorkbench()->GetIntroManager();
  if (intro->HasIntro() && WorkbenchPreferenceConstants::IsIntroShownAtStart())
  {
    intro->ShowIntro(window, false);
  }
}

void WorkbenchWindowAdvisor::PostWindowCreate() {}

void WorkbenchWindowAdvisor::PostWindowOpen() {}

bool WorkbenchWindowAdvisor::PreWindowShellClose()
{
  return true;
}

void WorkbenchWindowAdvisor::PostWindowClose() {}

void WorkbenchWindowAdvisor::CreateWindowContents(Shell::Pointer shell)
{
  m_Configurer->CreateDefaultContents(shell);
}

QWidget * WorkbenchWindowAdvisor::CreateEmptyWindowContents(QWidget *)
{
  return nullptr;
}

bool WorkbenchWindowAdvisor::SaveState(IMemento::Pointer)
{
  return true;
}

bool WorkbenchWindowAdvisor::RestoreState(IMemento::Pointer)
{
  return true;
}

} // namespace sylv
