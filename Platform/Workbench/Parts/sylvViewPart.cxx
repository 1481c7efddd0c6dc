/*
 * Stores the site through WorkbenchPart and casts it back to IViewSite on request, ignoring
 * mementos.
 */
#include "sylvViewPart.h"

namespace sylv
{

ViewPart::ViewPart() = default;

void ViewPart::Init(const IViewSite::Pointer & site, const IMemento::Pointer &)
{
  SetSite(site);
}

void ViewPart::SaveState(const IMemento::Pointer &) {}

IViewSite::Pointer ViewPart::GetViewSite() const
{
  return GetSite().Cast<IViewSite>();
}

} // namespace sylv
