/*
 * Turns perspective elements into descriptors at construction and then serves lookups by linear
 * search in registration order. The constructor uses the id lookup on its own half-filled list to
 * spot duplicates, so the first element with an id wins.
 */
#include "sylvPerspectiveRegistry.h"

#include "sylvExtensionPointIds.h"
#include "sylvPerspectiveDescriptor.h"

#include "lumlog.h"

namespace sylv
{

PerspectiveRegistry::PerspectiveRegistry(const ExtensionRegistry * extensions)
{
  if (!extensions)
  {
    return;
  }
  for (const ConfigurationElement::Pointer & element :
       extensions->GetConfigurationElementsFor(ExtensionPointIds::PERSPECTIVES))
  {
    const QString id = element->GetAttribute(QStringLiteral("id"));
    // The id must be unique and not empty; elements with another name are refused here too, with
    // the same warning.
    if (element->GetName() != QLatin1String("perspective") || id.isEmpty() || FindPerspectiveWithId(id))
    {
      LUM_WARN << "The perspective element \"" << id << "\" of " << element->GetContributor() << " is ignored.";
      continue;
    }
    m_Perspectives << IPerspectiveDescriptor::Pointer(new PerspectiveDescriptor(element));
  }
}

IPerspectiveDescriptor::Pointer PerspectiveRegistry::FindPerspectiveWithId(const QString & id) const
{
  for (const IPerspectiveDescriptor::Pointer & perspective : m_Perspectives)
  {
    if (perspective->GetId() == id)
    {
      return perspective;
    }
  }
  return IPerspectiveDescriptor::Pointer();
}

// Labels are not checked for uniqueness, so the first registered perspective with an equal label
// is returned.
IPerspectiveDescriptor::Pointer PerspectiveRegistry::FindPerspectiveWithLabel(const QString & label) const
{
  for (const IPerspectiveDescriptor::Pointer & perspective : m_Perspectives)
  {
    if (perspective->GetLabel() == label)
    {
      return perspective;
    }
  }
  return IPerspectiveDescriptor::Pointer();
}

void PerspectiveRegistry::SetDefaultPerspective(const QString & id)
{
  // Stored as given, without checking that the id is registered.
  m_Default = id;
}

} // namespace sylv
