#ifndef sylvWorkbenchPart_h
#define sylvWorkbenchPart_h

#include "sylvIExecutableExtension.h"
#include "sylvIWorkbenchPart.h"

namespace sylv
{

/** The common base of views and editors: a QObject (created by class name, never parented, kept
 *  by counted pointers) that takes its name, tool tip and icon from its plugin.xml element. */
class WorkbenchPart : public QObject, public virtual IWorkbenchPart, public IExecutableExtension
{
  Q_OBJECT
  Q_INTERFACES(sylv::IExecutableExtension)

public:
  sylvObjectMacro(sylv::WorkbenchPart)

    ~WorkbenchPart() override;

  IWorkbenchPartSite::Pointer GetSite() const override { return m_Site; }
  QString GetPartName() const override { return m_PartName; }
  QString GetTitleToolTip() const override { return m_ToolTip; }
  QIcon GetTitleImage() const override { return m_Icon; }

  /** Reads `name`, `icon` (relative to the contributing plug-in's resources) and a `description`
   *  child (the tool tip). */
  void SetInitializationData(const ConfigurationElement::Pointer & config, const QString & propertyName,
                             const Object::Pointer & data) override;
  ConfigurationElement::Pointer GetConfigurationElement() const { return m_Config; }

protected:
  WorkbenchPart();

  void SetSite(const IWorkbenchPartSite::Pointer & site) { m_Site = site; }
  void SetPartName(const QString & name) { m_PartName = name; }
  void SetTitleToolTip(const QString & toolTip) { m_ToolTip = toolTip; }
  void SetTitleImage(const QIcon & icon) { m_Icon = icon; }

private:
  IWorkbenchPartSite::Pointer m_Site;
  ConfigurationElement::Pointer m_Config;
  QString m_PartName;
  QString m_ToolTip;
  QIcon m_Icon;
};

} // namespace sylv

#endif
