/*
 * Ties one part to its page and, under the part's id, to the selection service of the page's
 * window. The weak page and part are locked at each use, so callers get null once these are gone.
 */
#include "sylvPartSite.h"

#include "sylvWorkbenchPage.h"
#include "sylvWorkbenchWindow.h"

namespace sylv
{

PartSite::PartSite(const QString & id, const QString & pluginId, const QString & registeredName,
                   const IWorkbenchPage::Pointer & page)
  : m_Id(id)
  , m_PluginId(pluginId)
  , m_RegisteredName(registeredName)
  , m_Page(page)
{
}

PartSite::~PartSite() = default;

void PartSite::SetPart(const SmartPointer<IWorkbenchPart> & part)
{
  m_Part = part;
}

SmartPointer<IWorkbenchPage> PartSite::GetPage() const
{
  return m_Page.Lock();
}

SmartPointer<IWorkbenchWindow> PartSite::GetWorkbenchWindow() const
{
  IWorkbenchPage::Pointer page = m_Page.Lock();
  return page ? page->GetWorkbenchWindow() : IWorkbenchWindow::Pointer();
}

SmartPointer<IWorkbenchPart> PartSite::GetPart() const
{
  return m_Part.Lock();
}

void PartSite::SetSelectionProvider(const ISelectionProvider::Pointer & provider)
{
  // The provider is kept even when there is no page or window to publish it through. SetPart has
  // to come first for the service to learn the part, otherwise it is handed null.
  m_Provider = provider;
  WorkbenchPage::Pointer page = m_Page.Lock().Cast<WorkbenchPage>();
  if (page && page->GetWindowImpl())
  {
    IWorkbenchPart::Pointer part = m_Part.Lock();
    page->GetWindowImpl()->GetSelectionServiceImpl()->SetProvider(m_Id, part.GetPointer(), provider);
  }
}

void PartSite::Dispose()
{
  WorkbenchPage::Pointer page = m_Page.Lock().Cast<WorkbenchPage>();
  if (page && page->GetWindowImpl())
  {
    page->GetWindowImpl()->GetSelectionServiceImpl()->RemovePart(m_Id);
  }
  m_Provider = nullptr;
}

} // namespace sylv
