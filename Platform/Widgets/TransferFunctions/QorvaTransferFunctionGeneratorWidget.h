#ifndef QorvaTransferFunctionGeneratorWidget_h
#define QorvaTransferFunctionGeneratorWidget_h

#include "orvaDataNode.h"
#include "orvaTransferFunction.h"

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QSlider;
class QTabWidget;

/** Quick ways to set a node's transfer function ("TransferFunction"), in three tabs:
 *  - "Presets": a colour map ("Cool to warm", "Rainbow", "Greyscale", "Hot iron") spread over the
 *    scalar range;
 *  - "Threshold": opacity 0 below a threshold and 1 from it on;
 *  - "Bell": opacity as a bell of a centre and a width.
 *  Each change is applied at once and announced by SignalUpdateCanvas (for an editor showing the
 *  same function). The threshold and bell tabs can be switched off (when the node shows no
 *  scalars). Without a transfer function the tabs are disabled. */
class QorvaTransferFunctionGeneratorWidget : public QWidget
{
  Q_OBJECT

public:
  explicit QorvaTransferFunctionGeneratorWidget(QWidget * parent = nullptr);
  ~QorvaTransferFunctionGeneratorWidget() override;

  /** Works on the transfer function of `node` (null: none); the controls take its range. */
  void SetDataNode(orva::DataNode * node);
  orva::TransferFunction * GetTransferFunction() const { return m_Function; }

  void SetThresholdTabEnabled(bool enabled);
  void SetBellTabEnabled(bool enabled);

  QTabWidget * GetTabs() const { return m_Tabs; }

signals:
  void SignalUpdateCanvas();

private:
  void ApplyPreset(int index);
  void ApplyThreshold();
  void ApplyBell();
  void SetRangeOfControls();

  QTabWidget * m_Tabs;
  QComboBox * m_Presets;
  QSlider * m_ThresholdSlider;
  QDoubleSpinBox * m_Threshold;
  QDoubleSpinBox * m_BellCentre;
  QDoubleSpinBox * m_BellWidth;
  orva::TransferFunction::Pointer m_Function;
  bool m_Loading = false;
};

#endif
