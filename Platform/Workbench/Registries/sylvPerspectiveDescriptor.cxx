/*
 * Reads a perspective's texts and icon from its element once, and runs its factory anew for each
 * initial layout. The factory lives only for the duration of CreateInitialLayout: the element
 * creates it, it fills the layout, and the same element destroys it.
 */
#include "sylvPerspectiveDescriptor.h"

#include "sylvIPerspectiveFactory.h"
#include "sylvPluginResources.h"

#include "lumlog.h"

namespace sylv
{

PerspectiveDescriptor::PerspectiveDescriptor(const ConfigurationElement::Pointer & element)
  : m_Element(element)
  , m_Id(element->GetAttribute(QStringLiteral("id")))
  , m_Label(element->GetAttribute(QStringLiteral("name")))
{
  m_Icon = PluginResources::Icon(element->GetContributor(), element->GetAttribute(QStringLiteral("icon")));
  const QList<ConfigurationElement::Pointer> descriptions = element->GetChildren(QStringLiteral("description"));
  if (!descriptions.isEmpty())
  {
    m_Description = descriptions.first()->GetValue();
  }
}

PageLayout::Pointer PerspectiveDescriptor::CreateInitialLayout() const
{
  PageLayout::Pointer layout(new PageLayout(m_Id));
  QObject * object = m_Element->CreateExecutableExtension();
  auto * factory = qobject_cast<IPerspectiveFactory *>(object);
  // A null factory means either that no object was made or that it has the wrong type; in the
  // second case the object still has to be destroyed.
  if (!factory)
  {
    if (object)
    {
      LUM_WARN << "The class of the perspective " << m_Id << " is no perspective factory.";
      m_Element->DestroyExecutableExtension(object);
    }
    return layout;
  }
  try
  {
    factory->BuildInitialLayout(layout);
  }
  catch (...)
  {
    // The factory must be released before the exception travels on to the caller.
    m_Element->DestroyExecutableExtension(object);
    throw;
  }
  m_Element->DestroyExecutableExtension(object);
  return layout;
}

} // namespace sylv
