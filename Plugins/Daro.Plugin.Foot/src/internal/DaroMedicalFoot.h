#ifndef DaroMedicalFoot_h
#define DaroMedicalFoot_h

#include "QorvaAbstractView.h"

#include "ui_DaroMedicalFootControls.h"

/** The foot view: the research group's view template without processing of its own. Its button
 *  runs the template's selection checks and logs which image it would process. */
class DaroMedicalFoot : public QorvaAbstractView
{
  Q_OBJECT

public:
  static const QString ViewId;

  ~DaroMedicalFoot() override;
  void SetFocus() override;

protected slots:
  void DoImageProcessing();

protected:
  void CreateViewControls(QWidget * parent) override;
  void OnSelectionChanged(sylv::IWorkbenchPart::Pointer part, const QList<orva::DataNode::Pointer> & nodes) override;

private:
  Ui::DaroMedicalFootControls m_Controls;
};

#endif
