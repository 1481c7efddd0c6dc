/*
 * Turns a view descriptor into an action that, when triggered, shows the view on the window's
 * active page. The window is held weakly and looked up at each trigger.
 */
#include "sylvQtShowViewAction.h"

#include "sylvIWorkbenchPage.h"

namespace sylv
{

QtShowViewAction::QtShowViewAction(const IWorkbenchWindow::Pointer & window, const IViewDescriptor::Pointer & descriptor)
  : QAction(nullptr)
  , m_Window(window)
  , m_Descriptor(descriptor)
{
  setText(descriptor->GetLabel());
  setIcon(descriptor->GetImageDescriptor());
  setToolTip(descriptor->GetDescription().isEmpty() ? descriptor->GetLabel() : descriptor->GetDescription());
  setObjectName(descriptor->GetId());
  connect(this, &QAction::triggered, this, &QtShowViewAction::Run);
}

void QtShowViewAction::Run()
{
  IWorkbenchWindow::Pointer window = m_Window.Lock();
  // Without a window or an active page, triggering does nothing.
  IWorkbenchPage::Pointer page = window ? window->GetActivePage() : IWorkbenchPage::Pointer();
  if (page)
  {
    page->ShowView(m_Descriptor->GetId());
  }
}

} // namespace sylv
