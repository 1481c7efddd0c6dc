#ifndef sylvExtension_h
#define sylvExtension_h

#include "sylvConfigurationElement.h"

namespace sylv
{

/** One `extension` element of a plugin.xml: the point it extends, its optional id and its
 *  elements. */
class Extension : public Object
{
public:
  sylvObjectMacro(sylv::Extension)

    Extension(const QString & pointId, const QString & simpleId, const QString & label, const QString & contributor,
              const QList<ConfigurationElement::Pointer> & elements);
  ~Extension() override;

  QString GetExtensionPointUniqueIdentifier() const { return m_PointId; }
  /** The `id` attribute as written; null when absent. */
  QString GetSimpleIdentifier() const { return m_SimpleId; }
  /** The id that names the extension across plug-ins: the `id` attribute itself when it holds a
   *  "." ("org.orva.qt.coreapplication"), else the contributor's symbolic name, "." and the id
   *  ("org.orva.gui.qt.diffusionimagingapp.diffusion"); null without an id. */
  QString GetUniqueIdentifier() const;
  /** The `name` attribute; null when absent. */
  QString GetLabel() const { return m_Label; }
  QString GetContributor() const { return m_Contributor; }
  QList<ConfigurationElement::Pointer> GetConfigurationElements() const { return m_Elements; }

private:
  QString m_PointId;
  QString m_SimpleId;
  QString m_Label;
  QString m_Contributor;
  QList<ConfigurationElement::Pointer> m_Elements;
};

} // namespace sylv

#endif
