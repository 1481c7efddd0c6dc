/*
 * Looks up two things for workbench code: the active data storage, through the module's service
 * registry, and the page's editor that shows render windows. Each storage lookup asks the registry
 * afresh and gives the service back, so nothing is cached here. The editor lookup first settles on
 * one part and then activates or raises it.
 */
#include "orvaWorkbenchUtil.h"

#include "orvaDataStorageEditorInput.h"
#include "orvaIDataStorageService.h"
#include "sylvIWorkbench.h"

#include "nubGetModuleContext.h"
#include "nubModuleContext.h"

namespace orva
{

IDataStorageReference::Pointer WorkbenchUtil::GetActiveDataStorageReference()
{
  nub::ModuleContext * context = nub::GetModuleContext();
  if (!context)
  {
    return IDataStorageReference::Pointer();
  }
  nub::ServiceReference<IDataStorageService> reference = context->GetServiceReference<IDataStorageService>();
  if (!reference)
  {
    return IDataStorageReference::Pointer();
  }
  IDataStorageService * service = context->GetService(reference);
  IDataStorageReference::Pointer active = service ? service->GetActiveDataStorage() : IDataStorageReference::Pointer();
  // Comes after the query, since `service` is not to be used once given back.
  context->UngetService(reference);
  return active;
}

DataStorage::Pointer WorkbenchUtil::GetActiveDataStorage()
{
  IDataStorageReference::Pointer reference = GetActiveDataStorageReference();
  return reference ? reference->GetDataStorage() : DataStorage::Pointer();
}

IRenderWindowPart * WorkbenchUtil::GetRenderWindowPart(const sylv::IWorkbenchPage::Pointer & page, int strategies)
{
  if (!page)
  {
    return nullptr;
  }
  sylv::IEditorPart::Pointer found;
  // A cast across unrelated classes, checked at run time; a null editor simply gives null.
  if (dynamic_cast<IRenderWindowPart *>(page->GetActiveEditor().GetPointer()))
  {
    found = page->GetActiveEditor();
  }
  for (const sylv::IEditorReference::Pointer & reference : page->GetEditorReferences())
  {
    sylv::IEditorPart::Pointer editor = reference->GetEditor(false);
    if (!found && dynamic_cast<IRenderWindowPart *>(editor.GetPointer()))
    {
      found = editor;
    }
  }
  if (!found && (strategies & IRenderWindowPart::OPEN))
  {
    sylv::IEditorDescriptor::Pointer editor =
      page->GetWorkbenchWindow()->GetWorkbench()->GetEditorRegistry()->GetDefaultEditor();
    if (editor)
    {
      sylv::IEditorPart::Pointer opened = page->OpenEditor(sylv::IEditorInput::Pointer(new DataStorageEditorInput()),
                                                           editor->GetId(), false);
      // A default editor of another kind stays open, but the answer is null.
      if (dynamic_cast<IRenderWindowPart *>(opened.GetPointer()))
      {
        found = opened;
      }
    }
  }
  if (!found)
  {
    return nullptr;
  }
  // ACTIVATE wins: 0x01 | 0x02 = 0x03 only activates, and with NONE neither call is made.
  if (strategies & IRenderWindowPart::ACTIVATE)
  {
    page->Activate(found);
  }
  else if (strategies & IRenderWindowPart::BRING_TO_FRONT)
  {
    page->BringToTop(found);
  }
  return dynamic_cast<IRenderWindowPart *>(found.GetPointer());
}

} // namespace orva
