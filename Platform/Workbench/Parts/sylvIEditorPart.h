#ifndef sylvIEditorPart_h
#define sylvIEditorPart_h

#include "sylvIEditorInput.h"
#include "sylvIWorkbenchPart.h"

namespace sylv
{

/** An editor: a part shown in the editor area of the workbench window (the render windows). */
class IEditorPart : public virtual IWorkbenchPart
{
public:
  sylvObjectMacro(sylv::IEditorPart)

    /** Called once, before CreatePartControl. `input` may be null when the page was opened without
     *  one; the editor may then choose its own (SetInput). */
    virtual void Init(const IEditorSite::Pointer & site, const IEditorInput::Pointer & input) = 0;
  virtual IEditorInput::Pointer GetEditorInput() const = 0;
  virtual IEditorSite::Pointer GetEditorSite() const = 0;
};

} // namespace sylv

#endif
