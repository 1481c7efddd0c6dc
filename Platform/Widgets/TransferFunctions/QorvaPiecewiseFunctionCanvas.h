#ifndef QorvaPiecewiseFunctionCanvas_h
#define QorvaPiecewiseFunctionCanvas_h

#include "QorvaTransferFunctionCanvas.h"

#include <vtkSmartPointer.h>

class vtkPiecewiseFunction;

/** Edits an opacity function (VTK's piecewise function, values from 0 to 1) as a line through its
 *  points. */
class QorvaPiecewiseFunctionCanvas : public QorvaTransferFunctionCanvas
{
  Q_OBJECT

public:
  explicit QorvaPiecewiseFunctionCanvas(QWidget * parent = nullptr);
  ~QorvaPiecewiseFunctionCanvas() override;

  /** The function to show and edit (null: none); it is kept alive while shown. */
  void SetFunction(vtkPiecewiseFunction * function);
  vtkPiecewiseFunction * GetFunction() const;

protected:
  bool HasFunction() const override;
  int PointCount() const override;
  double PointX(int index) const override;
  double PointY(int index) const override;
  int AddPoint(double x, double y) override;
  void MovePoint(int index, double x, double y) override;
  void RemovePoint(int index) override;
  void PaintFunction(QPainter & painter) override;

private:
  vtkSmartPointer<vtkPiecewiseFunction> m_Function;
};

#endif
