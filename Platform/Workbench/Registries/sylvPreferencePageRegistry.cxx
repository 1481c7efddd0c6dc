/*
 * Reads preference page elements into plain records at construction, with their keyword ids
 * already resolved to labels. Page widgets are not made here: a record keeps its element, and
 * CreatePage instantiates from it on demand. Find doubles as the duplicate check while the list is
 * being filled.
 */
#include "sylvPreferencePageRegistry.h"

#include "sylvExtensionObjects.h"
#include "sylvExtensionPointIds.h"
#include "sylvKeywordRegistry.h"

namespace sylv
{

PreferencePageRegistry::PreferencePageRegistry(const ExtensionRegistry * extensions)
{
  if (!extensions)
  {
    return;
  }
  // Needed only while the pages are read, since the labels are copied into each page.
  const KeywordRegistry keywords(extensions);
  for (const ConfigurationElement::Pointer & element :
       extensions->GetConfigurationElementsFor(ExtensionPointIds::PREFERENCE_PAGES))
  {
    Page page;
    page.id = element->GetAttribute(QStringLiteral("id"));
    // Find gives a page with an empty id when nothing matches, so a filled id here means a
    // duplicate, which is skipped.
    if (element->GetName() != QLatin1String("page") || page.id.isEmpty() || !Find(page.id).id.isEmpty())
    {
      continue;
    }
    page.name = element->GetAttribute(QStringLiteral("name"));
    page.category = element->GetAttribute(QStringLiteral("category"));
    page.element = element;
    for (const ConfigurationElement::Pointer & child : element->GetChildren())
    {
      // Ignoring case also accepts the spelling "keywordReference".
      if (child->GetName().compare(QLatin1String("keywordreference"), Qt::CaseInsensitive) == 0)
      {
        page.keywords << keywords.GetLabels({ child->GetAttribute(QStringLiteral("id")) });
      }
    }
    m_Pages << page;
  }
}

PreferencePageRegistry::Page PreferencePageRegistry::Find(const QString & id) const
{
  for (const Page & page : m_Pages)
  {
    if (page.id == id)
    {
      return page;
    }
  }
  return Page();
}

IQtPreferencePage::Pointer PreferencePageRegistry::CreatePage(const Page & page)
{
  return page.element ? ExtensionObjects::Create<IQtPreferencePage>(page.element, "preference page")
                      : IQtPreferencePage::Pointer();
}

} // namespace sylv
