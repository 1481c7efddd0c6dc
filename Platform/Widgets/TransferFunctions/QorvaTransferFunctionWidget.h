#ifndef QorvaTransferFunctionWidget_h
#define QorvaTransferFunctionWidget_h

#include "orvaDataNode.h"
#include "orvaTransferFunction.h"

#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;
class QorvaColorTransferFunctionCanvas;
class QorvaPiecewiseFunctionCanvas;

namespace orva
{
class BaseRenderer;
class PropertyWatch;
} // namespace orva

/** The editor of a node's transfer function ("TransferFunction", a TransferFunctionProperty):
 *  three boxes, "Scalar opacity", "Color" and "Gradient opacity", each with the canvas of its
 *  function, above them the scalar axis' label and the scalar range. Edits change the node's
 *  function in place. The editor follows the node's property (a new function is shown, a removed
 *  property leaves the editor empty) and redraws when the function changes. Without a transfer
 *  function the canvases are empty. */
class QorvaTransferFunctionWidget : public QWidget
{
  Q_OBJECT

public:
  explicit QorvaTransferFunctionWidget(QWidget * parent = nullptr);
  ~QorvaTransferFunctionWidget() override;

  /** Edits the transfer function of `node` for `renderer` (none: the node's own); null: none. */
  void SetDataNode(orva::DataNode * node, const orva::BaseRenderer * renderer = nullptr);
  /** The function shown, or null. */
  orva::TransferFunction * GetTransferFunction() const { return m_Function; }

  /** The name of the scalars on the axis ("Scalar value" unless set). */
  void SetScalarLabel(const QString & label);
  QString GetScalarLabel() const;

  void ShowScalarOpacityFunction(bool show);
  void ShowColorFunction(bool show);
  void ShowGradientOpacityFunction(bool show);
  void SetScalarOpacityFunctionEnabled(bool enabled);
  void SetGradientOpacityFunctionEnabled(bool enabled);

  QorvaPiecewiseFunctionCanvas * GetScalarOpacityCanvas() const { return m_ScalarOpacity; }
  QorvaColorTransferFunctionCanvas * GetColorCanvas() const { return m_Color; }
  QorvaPiecewiseFunctionCanvas * GetGradientOpacityCanvas() const { return m_GradientOpacity; }

public slots:
  /** Shows the function as it is now (after another widget changed it). */
  void OnUpdateCanvas();

private:
  void Bind(orva::BaseProperty * property);
  void ShowFunction(orva::TransferFunction * function);

  QLabel * m_ScalarLabel;
  QLabel * m_RangeLabel;
  QGroupBox * m_ScalarOpacityBox;
  QGroupBox * m_ColorBox;
  QGroupBox * m_GradientOpacityBox;
  QorvaPiecewiseFunctionCanvas * m_ScalarOpacity;
  QorvaColorTransferFunctionCanvas * m_Color;
  QorvaPiecewiseFunctionCanvas * m_GradientOpacity;
  orva::TransferFunction::Pointer m_Function;
  unsigned long m_FunctionObserver = 0;
  std::unique_ptr<orva::PropertyWatch> m_Watch;
};

#endif
