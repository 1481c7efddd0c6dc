#ifndef sylvViewPart_h
#define sylvViewPart_h

#include "sylvIViewPart.h"
#include "sylvWorkbenchPart.h"

namespace sylv
{

/** The base of views: keeps the site given to Init and saves nothing. */
class ViewPart : public WorkbenchPart, public IViewPart
{
  Q_OBJECT

public:
  sylvObjectMacro(sylv::ViewPart)

    void Init(const IViewSite::Pointer & site, const IMemento::Pointer & memento = IMemento::Pointer()) override;
  void SaveState(const IMemento::Pointer & memento) override;
  IViewSite::Pointer GetViewSite() const override;

protected:
  ViewPart();
};

} // namespace sylv

#endif
