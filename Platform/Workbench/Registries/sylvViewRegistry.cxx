/*
 * Builds the list of view descriptors at construction: first the views of the plug-ins in
 * contribution order, then the intro view. Find searches that list from the front and also serves
 * the constructor as its duplicate check.
 */
#include "sylvViewRegistry.h"

#include "sylvExtensionPointIds.h"
#include "sylvViewDescriptor.h"

#include "lumlog.h"

namespace sylv
{

ViewRegistry::ViewRegistry(const ExtensionRegistry * extensions, std::function<IViewPart::Pointer()> introView)
{
  if (extensions)
  {
    // One keyword table is shared by all views; each descriptor copies its labels, so the table
    // may go afterwards.
    const KeywordRegistry keywords(extensions);
    for (const ConfigurationElement::Pointer & element : extensions->GetConfigurationElementsFor(ExtensionPointIds::VIEWS))
    {
      if (element->GetName() != QLatin1String("view"))
      {
        continue;
      }
      const QString id = element->GetAttribute(QStringLiteral("id"));
      if (id.isEmpty() || Find(id))
      {
        LUM_WARN << "The view \"" << id << "\" of " << element->GetContributor()
                 << " is ignored: " << (id.isEmpty() ? "it has no id." : "a view of that id exists already.");
        continue;
      }
      m_Views << IViewDescriptor::Pointer(new ViewDescriptor(element, keywords));
    }
  }
  // Outside the extension check, so the intro view exists even when there is no extension
  // registry.
  m_Views << IViewDescriptor::Pointer(
    new ViewDescriptor(QString::fromLatin1(INTRO_VIEW_ID), QStringLiteral("Welcome"), std::move(introView)));
}

IViewDescriptor::Pointer ViewRegistry::Find(const QString & id) const
{
  for (const IViewDescriptor::Pointer & view : m_Views)
  {
    if (view->GetId() == id)
    {
      return view;
    }
  }
  return IViewDescriptor::Pointer();
}

} // namespace sylv
