/*
 * Supplies the base canvas with the points of a VTK colour function and paints that function as a
 * bar. The base class turns mouse and key input into calls to AddPoint, MovePoint and RemovePoint,
 * while a double click leads through the colour dialog to SetPointColor. Points are read and
 * written as VTK nodes of six numbers: scalar, red, green, blue, midpoint and sharpness. The point
 * accessors other than PointCount need a function to be set.
 */
#include "QorvaColorTransferFunctionCanvas.h"

#include <vtkColorTransferFunction.h>

#include <QColorDialog>
#include <QPainter>

QorvaColorTransferFunctionCanvas::QorvaColorTransferFunctionCanvas(QWidget * parent)
  : QorvaTransferFunctionCanvas(parent)
{
  setMinimumHeight(30);
  setMaximumHeight(40);
}

QorvaColorTransferFunctionCanvas::~QorvaColorTransferFunctionCanvas() = default;

void QorvaColorTransferFunctionCanvas::SetFunction(vtkColorTransferFunction * function)
{
  m_Function = function;
  update();
}

vtkColorTransferFunction * QorvaColorTransferFunctionCanvas::GetFunction() const
{
  return m_Function;
}

bool QorvaColorTransferFunctionCanvas::HasFunction() const
{
  return m_Function != nullptr;
}

int QorvaColorTransferFunctionCanvas::PointCount() const
{
  return m_Function ? m_Function->GetSize() : 0;
}

double QorvaColorTransferFunctionCanvas::PointX(int index) const
{
  double node[6];
  m_Function->GetNodeValue(index, node);
  return node[0];
}

double QorvaColorTransferFunctionCanvas::PointY(int) const
{
  return 0.5;
}

QColor QorvaColorTransferFunctionCanvas::PointColor(int index) const
{
  double node[6];
  m_Function->GetNodeValue(index, node);
  return QColor::fromRgbF(node[1], node[2], node[3]);
}

int QorvaColorTransferFunctionCanvas::AddPoint(double x, double)
{
  // Sampling the function at x first means the new point leaves the colour at that place
  // unchanged.
  const double * rgb = m_Function->GetColor(x);
  return m_Function->AddRGBPoint(x, rgb[0], rgb[1], rgb[2]);
}

void QorvaColorTransferFunctionCanvas::MovePoint(int index, double x, double)
{
  double node[6];
  // The whole node is read and written back, so colour, midpoint and sharpness survive the move.
  // The height is ignored because a colour point has none.
  m_Function->GetNodeValue(index, node);
  node[0] = x;
  m_Function->SetNodeValue(index, node);
}

void QorvaColorTransferFunctionCanvas::RemovePoint(int index)
{
  // VTK removes a point by its scalar, not its index, hence the lookup.
  m_Function->RemovePoint(this->PointX(index));
}

void QorvaColorTransferFunctionCanvas::SetPointColor(int index, const QColor & color)
{
  // Cancelling the colour dialog yields an invalid colour, which ends here without a change or a
  // signal.
  if (index < 0 || index >= this->PointCount() || !color.isValid())
  {
    return;
  }
  double node[6];
  m_Function->GetNodeValue(index, node);
  node[1] = color.redF();
  node[2] = color.greenF();
  node[3] = color.blueF();
  m_Function->SetNodeValue(index, node);
  update();
  emit PointsChanged();
}

void QorvaColorTransferFunctionCanvas::PaintFunction(QPainter & painter)
{
  const QPointF top = this->ToWidget(this->GetMinimum(), 1.0);
  const QPointF bottom = this->ToWidget(this->GetMaximum(), 0.0);
  const int left = int(top.x());
  const int right = int(bottom.x());
  // One vertical line per pixel column, each coloured at its own scalar. A widget 240 wide with
  // margins of 6 is painted from column 6 to 234.
  for (int x = left; x <= right; ++x)
  {
    double scalar = 0.0;
    double unused = 0.0;
    this->ToFunction(QPointF(x, top.y()), scalar, unused);
    const double * rgb = m_Function->GetColor(scalar);
    painter.setPen(QColor::fromRgbF(rgb[0], rgb[1], rgb[2]));
    painter.drawLine(QPointF(x, top.y()), QPointF(x, bottom.y()));
  }
}

void QorvaColorTransferFunctionCanvas::PointDoubleClicked(int index)
{
  const QColor chosen = QColorDialog::getColor(this->PointColor(index), this, QStringLiteral("Choose a colour"));
  this->SetPointColor(index, chosen);
}
