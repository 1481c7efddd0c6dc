/*
 * Links configuration elements to the extension that declares them for as long as it exists, and
 * derives the id that names it across contributors.
 */
#include "sylvExtension.h"

namespace sylv
{

Extension::Extension(const QString & pointId, const QString & simpleId, const QString & label, const QString & contributor,
                     const QList<ConfigurationElement::Pointer> & elements)
  : m_PointId(pointId)
  , m_SimpleId(simpleId)
  , m_Label(label)
  , m_Contributor(contributor)
  , m_Elements(elements)
{
  for (const ConfigurationElement::Pointer & element : m_Elements)
  {
    element->SetDeclaringExtension(this);
  }
}

Extension::~Extension()
{
  for (const ConfigurationElement::Pointer & element : m_Elements)
  {
    // A caller may still hold an element after the extension is gone, so the link set in the
    // constructor is cleared here.
    element->SetDeclaringExtension(nullptr);
  }
}

QString Extension::GetUniqueIdentifier() const
{
  if (m_SimpleId.isEmpty())
  {
    return QString();
  }
  // Contributor "a.b" with id "c" gives "a.b.c"; id "x.c" comes back unchanged.
  return m_SimpleId.contains(QLatin1Char('.')) ? m_SimpleId : m_Contributor + QLatin1Char('.') + m_SimpleId;
}

} // namespace sylv
