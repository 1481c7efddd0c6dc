#ifndef DaroBreastMR_h
#define DaroBreastMR_h

#include "QorvaAbstractView.h"

#include "ui_DaroBreastMRControls.h"

/** The breast MR view: measures the volume of label value 1 in the image selected in the data
 *  manager and appends it, in cubic millimetres, to a read-only text box. Built on the research
 *  group's view template (warning label, one action button that follows the selection). */
class DaroBreastMR : public QorvaAbstractView
{
  Q_OBJECT

public:
  static const QString ViewId;

  ~DaroBreastMR() override;
  void SetFocus() override;

protected slots:
  void Measure();

protected:
  void CreateViewControls(QWidget * parent) override;
  void OnSelectionChanged(sylv::IWorkbenchPart::Pointer part, const QList<orva::DataNode::Pointer> & nodes) override;

private:
  Ui::DaroBreastMRControls m_Controls;
};

#endif
