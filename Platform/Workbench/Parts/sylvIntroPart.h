#ifndef sylvIntroPart_h
#define sylvIntroPart_h

#include "sylvIExecutableExtension.h"
#include "sylvIIntroPart.h"

#include <QObject>

namespace sylv
{

/** The base of intro parts: keeps its site and its plugin.xml element (label and icon). */
class IntroPart : public QObject, public IIntroPart, public IExecutableExtension
{
  Q_OBJECT
  Q_INTERFACES(sylv::IExecutableExtension)

public:
  sylvObjectMacro(sylv::IntroPart)

    ~IntroPart() override;

  IIntroSite::Pointer GetIntroSite() const override { return m_Site; }
  void Init(const IIntroSite::Pointer & site, const IMemento::Pointer & memento) override;
  void SaveState(const IMemento::Pointer & memento) override;
  QString GetPartName() const override { return m_PartName; }
  QIcon GetTitleImage() const override { return m_Icon; }

  /** Reads `label` (default "Welcome") and `icon`. */
  void SetInitializationData(const ConfigurationElement::Pointer & config, const QString & propertyName,
                             const Object::Pointer & data) override;

protected:
  IntroPart();

private:
  IIntroSite::Pointer m_Site;
  QString m_PartName;
  QIcon m_Icon;
};

/** An intro built from Qt widgets: CreatePartControl hands the parent to CreateViewControls. */
class QtIntroPart : public IntroPart
{
  Q_OBJECT

public:
  sylvObjectMacro(sylv::QtIntroPart)

    void CreatePartControl(QWidget * parent) override;

protected:
  QtIntroPart();

  virtual void CreateViewControls(QWidget * parent) = 0;
};

} // namespace sylv

#endif
