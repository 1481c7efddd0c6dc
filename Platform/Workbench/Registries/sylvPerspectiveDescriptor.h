#ifndef sylvPerspectiveDescriptor_h
#define sylvPerspectiveDescriptor_h

#include "sylvConfigurationElement.h"
#include "sylvIPerspectiveDescriptor.h"
#include "sylvPageLayout.h"

namespace sylv
{

/** A perspective read from a `perspective` element. */
class PerspectiveDescriptor : public IPerspectiveDescriptor
{
public:
  sylvObjectMacro(sylv::PerspectiveDescriptor)

    explicit PerspectiveDescriptor(const ConfigurationElement::Pointer & element);

  QString GetId() const override { return m_Id; }
  QString GetLabel() const override { return m_Label; }
  QString GetDescription() const override { return m_Description; }
  QIcon GetImageDescriptor() const override { return m_Icon; }

  /** A layout filled by a new instance of the perspective's factory (which is disposed of
   *  afterwards); an empty layout when the factory cannot be made. */
  PageLayout::Pointer CreateInitialLayout() const;

private:
  ConfigurationElement::Pointer m_Element;
  QString m_Id;
  QString m_Label;
  QString m_Description;
  QIcon m_Icon;
};

} // namespace sylv

#endif
