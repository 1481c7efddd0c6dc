/*
 * Finds the intro that belongs to a product and creates its part. The lookup takes two steps
 * within one extension point: a binding maps the product id to an intro id, and that id selects
 * the intro element to describe.
 */
#include "sylvIntroDescriptor.h"

#include "sylvExtensionObjects.h"
#include "sylvExtensionPointIds.h"

namespace sylv
{

IntroDescriptor::IntroDescriptor(const ConfigurationElement::Pointer & element)
  : m_Element(element)
  , m_Id(element->GetAttribute(QStringLiteral("id")))
  , m_Role(element->GetAttribute(QStringLiteral("role")))
{
}

IntroDescriptor::Pointer IntroDescriptor::ForProduct(const ExtensionRegistry * extensions, const QString & productId)
{
  if (!extensions || productId.isEmpty())
  {
    return IntroDescriptor::Pointer();
  }
  const QList<ConfigurationElement::Pointer> elements = extensions->GetConfigurationElementsFor(ExtensionPointIds::INTRO);
  for (const ConfigurationElement::Pointer & binding : elements)
  {
    if (binding->GetName() != QLatin1String("introProductBinding") ||
        binding->GetAttribute(QStringLiteral("productId")) != productId)
    {
      continue;
    }
    const QString introId = binding->GetAttribute(QStringLiteral("introId"));
    // Bindings and intros share one list in no required order, so each matching binding scans it
    // from the start. If its intro is not found, the search goes on with the next binding.
    for (const ConfigurationElement::Pointer & intro : elements)
    {
      if (intro->GetName() == QLatin1String("intro") && intro->GetAttribute(QStringLiteral("id")) == introId)
      {
        return IntroDescriptor::Pointer(new IntroDescriptor(intro));
      }
    }
  }
  return IntroDescriptor::Pointer();
}

IIntroPart::Pointer IntroDescriptor::CreateIntro() const
{
  return ExtensionObjects::Create<IIntroPart>(m_Element, "intro part");
}

} // namespace sylv
