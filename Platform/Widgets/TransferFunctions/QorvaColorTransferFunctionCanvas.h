#ifndef QorvaColorTransferFunctionCanvas_h
#define QorvaColorTransferFunctionCanvas_h

#include "QorvaTransferFunctionCanvas.h"

#include <vtkSmartPointer.h>

class vtkColorTransferFunction;

/** Edits a colour function (VTK's colour transfer function) as a colour bar with a handle per
 *  colour point; a new point takes the colour the bar has there, a double click on a handle opens
 *  the colour dialog for its colour. */
class QorvaColorTransferFunctionCanvas : public QorvaTransferFunctionCanvas
{
  Q_OBJECT

public:
  explicit QorvaColorTransferFunctionCanvas(QWidget * parent = nullptr);
  ~QorvaColorTransferFunctionCanvas() override;

  /** The function to show and edit (null: none); it is kept alive while shown. */
  void SetFunction(vtkColorTransferFunction * function);
  vtkColorTransferFunction * GetFunction() const;

  /** Gives a point a new colour (what the colour dialog does). */
  void SetPointColor(int index, const QColor & color);

protected:
  bool HasFunction() const override;
  int PointCount() const override;
  double PointX(int index) const override;
  double PointY(int index) const override;
  QColor PointColor(int index) const override;
  int AddPoint(double x, double y) override;
  void MovePoint(int index, double x, double y) override;
  void RemovePoint(int index) override;
  void PaintFunction(QPainter & painter) override;
  void PointDoubleClicked(int index) override;

private:
  vtkSmartPointer<vtkColorTransferFunction> m_Function;
};

#endif
