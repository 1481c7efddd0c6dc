/*
 * Holds the data of a view and the means to create it, which is either a configuration element or
 * a factory function, depending on the constructor used. The getters return stored values, so no
 * extension lookup happens after construction.
 */
#ifndef sylvViewDescriptor_h
#define sylvViewDescriptor_h

#include "sylvConfigurationElement.h"
#include "sylvIViewDescriptor.h"
#include "sylvKeywordRegistry.h"

#include <functional>

namespace sylv
{

/** A view descriptor read from a `view` element, or made by the workbench for a view of its own. */
class ViewDescriptor : public IViewDescriptor
{
public:
  sylvObjectMacro(sylv::ViewDescriptor)

    ViewDescriptor(const ConfigurationElement::Pointer & element, const KeywordRegistry & keywords);
  ViewDescriptor(const QString & id, const QString & label, std::function<IViewPart::Pointer()> factory);

  QString GetId() const override { return m_Id; }
  QString GetLabel() const override { return m_Label; }
  QString GetDescription() const override { return m_Description; }
  QIcon GetImageDescriptor() const override { return m_Icon; }
  QStringList GetCategoryPath() const override { return m_CategoryPath; }
  QStringList GetKeywordReferences() const override { return m_Keywords; }
  QStringList GetKeywords() const override { return m_KeywordLabels; }
  QString GetPluginId() const override { return m_PluginId; }
  IViewPart::Pointer CreateView() override;

  // Not set for a descriptor made from a factory function, so check it before use.
  ConfigurationElement::Pointer GetConfigurationElement() const { return m_Element; }

private:
  ConfigurationElement::Pointer m_Element;
  // Set only by the factory constructor; when it holds a function, CreateView prefers it to the
  // element.
  std::function<IViewPart::Pointer()> m_Factory;
  QString m_Id;
  QString m_Label;
  QString m_Description;
  QIcon m_Icon;
  QStringList m_CategoryPath;
  QStringList m_Keywords;
  // Need not match m_Keywords index by index: an unknown id adds no label and an id with several
  // labels adds them all.
  QStringList m_KeywordLabels;
  // The contributor of the element; empty for a view made from a factory function.
  QString m_PluginId;
};

} // namespace sylv

#endif
