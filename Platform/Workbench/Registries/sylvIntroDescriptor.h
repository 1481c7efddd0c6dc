#ifndef sylvIntroDescriptor_h
#define sylvIntroDescriptor_h

#include "sylvConfigurationElement.h"
#include "sylvExtensionRegistry.h"
#include "sylvIIntroPart.h"

namespace sylv
{

/** The intro bound to a product (point "org.sylvar.ui.intro": an `intro` element with id, class
 *  and role, and an `introProductBinding` of productId and introId). */
class IntroDescriptor : public Object
{
public:
  sylvObjectMacro(sylv::IntroDescriptor)

    explicit IntroDescriptor(const ConfigurationElement::Pointer & element);

  /** The intro bound to `productId` (the contributing plug-in's symbolic name, ".", the
   *  product's short id); null when there is none or it is not declared. */
  static IntroDescriptor::Pointer ForProduct(const ExtensionRegistry * extensions, const QString & productId);

  QString GetId() const { return m_Id; }
  /** "editor" (shown in the editor area) or anything else (shown as the intro view). */
  QString GetRole() const { return m_Role; }
  bool IsEditorRole() const { return m_Role == QLatin1String("editor"); }
  IIntroPart::Pointer CreateIntro() const;

private:
  ConfigurationElement::Pointer m_Element;
  QString m_Id;
  QString m_Role;
};

} // namespace sylv

#endif
