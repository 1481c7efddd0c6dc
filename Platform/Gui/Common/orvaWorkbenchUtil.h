#ifndef orvaWorkbenchUtil_h
#define orvaWorkbenchUtil_h

#include "orvaIDataStorageReference.h"
#include "orvaIRenderWindowPart.h"
#include "sylvIWorkbenchPage.h"

namespace orva
{

/** Ways from workbench code to the platform's shared objects. */
class WorkbenchUtil
{
public:
  /** The active storage of the data-storage service ("org.orva.service.IDataStorageService", which
   *  the plug-in org.orva.gui.qt.application registers); null while no service is registered. */
  static DataStorage::Pointer GetActiveDataStorage();
  static IDataStorageReference::Pointer GetActiveDataStorageReference();

  /** The render window part of the page: its active editor when that is one, else its first
   *  editor that is one; with IRenderWindowPart::OPEN the default editor is opened on the active
   *  storage when none is open. Null when there is none. */
  static IRenderWindowPart * GetRenderWindowPart(const sylv::IWorkbenchPage::Pointer & page, int strategies);
};

} // namespace orva

#endif
