/*
 * Offers one perspective as a checkable action whose mark follows the window. The constructor
 * takes its texts from the descriptor and listens to the window's PerspectiveActivated event, the
 * destructor stops listening, and Run asks the workbench to show the perspective. The window is
 * held weakly, so each use locks it first.
 */
#include "sylvQtOpenPerspectiveAction.h"

#include "sylvIWorkbench.h"
#include "sylvIWorkbenchPage.h"

namespace sylv
{

QtOpenPerspectiveAction::QtOpenPerspectiveAction(const IWorkbenchWindow::Pointer & window,
                                                 const IPerspectiveDescriptor::Pointer & descriptor)
  : QAction(nullptr)
  , m_Window(window)
  , m_Descriptor(descriptor)
{
  setText(descriptor->GetLabel());
  setIcon(descriptor->GetImageDescriptor());
  setToolTip(descriptor->GetDescription().isEmpty() ? descriptor->GetLabel() : descriptor->GetDescription());
  setObjectName(descriptor->GetId());
  setCheckable(true);
  IWorkbenchPage::Pointer page = window->GetActivePage();
  // A window may have no page yet, or a page without a perspective; either leaves the action
  // unchecked.
  setChecked(page && page->GetPerspective() && page->GetPerspective()->GetId() == descriptor->GetId());
  window->PerspectiveActivated.AddListener(
    MessageDelegate1<QtOpenPerspectiveAction, const IPerspectiveDescriptor::Pointer &>(
      this, &QtOpenPerspectiveAction::PerspectiveActivated));
  connect(this, &QAction::triggered, this, &QtOpenPerspectiveAction::Run);
}

QtOpenPerspectiveAction::~QtOpenPerspectiveAction()
{
  if (IWorkbenchWindow::Pointer window = m_Window.Lock())
  {
    // The delegate must name the same object and method as the one added in the constructor.
    window->PerspectiveActivated.RemoveListener(
      MessageDelegate1<QtOpenPerspectiveAction, const IPerspectiveDescriptor::Pointer &>(
        this, &QtOpenPerspectiveAction::PerspectiveActivated));
  }
}

void QtOpenPerspectiveAction::Run()
{
  IWorkbenchWindow::Pointer window = m_Window.Lock();
  if (window)
  {
    window->GetWorkbench()->ShowPerspective(m_Descriptor->GetId(), window);
  }
  // Qt flips a checkable action before it emits triggered, so choosing the perspective already
  // shown would clear its mark. Setting the state again from the page's actual perspective
  // restores it.
  PerspectiveActivated(window && window->GetActivePage() ? window->GetActivePage()->GetPerspective()
                                                         : IPerspectiveDescriptor::Pointer());
}

void QtOpenPerspectiveAction::PerspectiveActivated(const IPerspectiveDescriptor::Pointer & perspective)
{
  setChecked(perspective && perspective->GetId() == m_Descriptor->GetId());
}

} // namespace sylv
