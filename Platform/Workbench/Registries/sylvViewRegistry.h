#ifndef sylvViewRegistry_h
#define sylvViewRegistry_h

#include "sylvExtensionRegistry.h"
#include "sylvIViewRegistry.h"

namespace sylv
{

/** The view registry, read from the extension registry when it is made. A view id given twice is
 *  kept once (the first), with a warning. */
class ViewRegistry : public IViewRegistry
{
public:
  /** `introView` makes the part that hosts the intro view. */
  ViewRegistry(const ExtensionRegistry * extensions, std::function<IViewPart::Pointer()> introView);

  IViewDescriptor::Pointer Find(const QString & id) const override;
  QList<IViewDescriptor::Pointer> GetViews() const override { return m_Views; }

private:
  QList<IViewDescriptor::Pointer> m_Views;
};

} // namespace sylv

#endif
