#ifndef sylvGeneralPreferencePage_h
#define sylvGeneralPreferencePage_h

#include "sylvIPreferencePage.h"

#include <QObject>

class QCheckBox;

namespace sylv
{

/** The preference page "General": whether the welcome page opens at the start. */
class GeneralPreferencePage : public QObject, public IQtPreferencePage
{
  Q_OBJECT
  Q_INTERFACES(sylv::IQtPreferencePage)

public:
  sylvObjectMacro(sylv::GeneralPreferencePage)

    GeneralPreferencePage();

  bool PerformOk() override;
  void PerformCancel() override;
  void Update() override;
  void CreateQtControl(QWidget * parent) override;
  QWidget * GetQtControl() const override { return m_Control; }

private:
  QWidget * m_Control = nullptr;
  QCheckBox * m_ShowIntro = nullptr;
};

} // namespace sylv

#endif
