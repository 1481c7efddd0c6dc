#ifndef sylvIViewPart_h
#define sylvIViewPart_h

#include "sylvIMemento.h"
#include "sylvIWorkbenchPart.h"

namespace sylv
{

/** A view: a part shown in a dock of the workbench window, at most once per page. */
class IViewPart : public virtual IWorkbenchPart
{
public:
  sylvObjectMacro(sylv::IViewPart)

    /** Called once, before CreatePartControl, with the view's site and what SaveState wrote at the
     *  end of the previous session (null when nothing was saved). */
    virtual void Init(const IViewSite::Pointer & site, const IMemento::Pointer & memento = IMemento::Pointer()) = 0;
  /** Writes what the view wants back at the next start. */
  virtual void SaveState(const IMemento::Pointer & memento) = 0;
  virtual IViewSite::Pointer GetViewSite() const = 0;
};

} // namespace sylv

#endif
