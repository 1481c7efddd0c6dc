#ifndef QorvaUGVisualizationView_h
#define QorvaUGVisualizationView_h

#include "QorvaFunctionality.h"

#include "ui_QorvaUGVisualizationViewControls.h"

#include <memory>

class QAction;
class QWidgetAction;
class QorvaBoolPropertyWidget;
class UGVisVolumeObserver;

/** Edits how the selected unstructured grid is drawn: representation or volume renderer, scalar
 *  mode, scalar colouring, 2-D outlines and the transfer function with its generator. Every
 *  control is bound to a property of the node; the view only binds them, decides which
 *  transfer-function editors are shown and enabled, and asks for a redraw when a control changes.
 *  Without a grid selected it shows a red hint and disables its controls. */
class QorvaUGVisualizationView : public QorvaFunctionality
{
  Q_OBJECT

public:
  static const QString ViewId;

  QorvaUGVisualizationView();
  ~QorvaUGVisualizationView() override;

  void CreateViewControls(QWidget * parent) override;

protected:
  void OnSelectionChanged(const QList<orva::DataNode::Pointer> & nodes) override;

protected slots:
  void UpdateRenderWindow();
  void ShowTFGeneratorWidget(bool show);
  void ShowScalarOpacityWidget(bool show);
  void ShowColorWidget(bool show);
  void ShowGradientOpacityWidget(bool show);

private:
  friend class UGVisVolumeObserver;

  void RefreshControls();
  void UpdateWidgetStates();
  void ConnectWidgets();

  Ui::QorvaUGVisualizationViewControls m_Controls;
  QWidgetAction * m_Outline = nullptr;
  QorvaBoolPropertyWidget * m_OutlineWidget = nullptr;
  QWidgetAction * m_ScalarVisibility = nullptr;
  QorvaBoolPropertyWidget * m_ScalarVisibilityWidget = nullptr;
  bool m_VolumeMode = false;
  bool m_ShowTFGenerator = true;
  bool m_ShowScalarOpacity = false;
  bool m_ShowColor = true;
  bool m_ShowGradientOpacity = false;
  QAction * m_ShowTFGeneratorAction = nullptr;
  QAction * m_ShowScalarOpacityAction = nullptr;
  QAction * m_ShowColorAction = nullptr;
  QAction * m_ShowGradientOpacityAction = nullptr;
  std::unique_ptr<UGVisVolumeObserver> m_VolumeModeObserver;
};

#endif
