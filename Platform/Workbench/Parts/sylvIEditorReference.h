#ifndef sylvIEditorReference_h
#define sylvIEditorReference_h

#include "sylvIEditorPart.h"

namespace sylv
{

/** A handle on an editor of a page, as IWorkbenchPage::FindEditors returns it. */
class IEditorReference : public virtual Object
{
public:
  sylvObjectMacro(sylv::IEditorReference)

    virtual QString GetId() const = 0;
  virtual QString GetName() const = 0;
  /** The editor; with `restore` false an editor that does not exist yet is not made (the page
   *  makes its editors at once, so both give the editor). */
  virtual IEditorPart::Pointer GetEditor(bool restore) const = 0;
  virtual IEditorInput::Pointer GetEditorInput() const = 0;
};

} // namespace sylv

#endif
