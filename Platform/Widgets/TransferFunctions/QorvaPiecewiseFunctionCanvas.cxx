/*
 * Lets the base canvas edit a VTK piecewise function and draws it as a filled line. Each point is
 * a VTK node of four numbers: scalar, value, midpoint and sharpness. The base class decides when
 * points are added, moved or removed and keeps their order; the methods here pass that on to the
 * function. PointCount copes with no function, the other point methods need one.
 */
#include "QorvaPiecewiseFunctionCanvas.h"

#include <vtkPiecewiseFunction.h>

#include <QPainter>
#include <QPainterPath>

QorvaPiecewiseFunctionCanvas::QorvaPiecewiseFunctionCanvas(QWidget * parent)
  : QorvaTransferFunctionCanvas(parent)
{
}

QorvaPiecewiseFunctionCanvas::~QorvaPiecewiseFunctionCanvas() = default;

void QorvaPiecewiseFunctionCanvas::SetFunction(vtkPiecewiseFunction * function)
{
  m_Function = function;
  update();
}

vtkPiecewiseFunction * QorvaPiecewiseFunctionCanvas::GetFunction() const
{
  return m_Function;
}

bool QorvaPiecewiseFunctionCanvas::HasFunction() const
{
  return m_Function != nullptr;
}

int QorvaPiecewiseFunctionCanvas::PointCount() const
{
  return m_Function ? m_Function->GetSize() : 0;
}

double QorvaPiecewiseFunctionCanvas::PointX(int index) const
{
  double node[4];
  m_Function->GetNodeValue(index, node);
  return node[0];
}

double QorvaPiecewiseFunctionCanvas::PointY(int index) const
{
  double node[4];
  m_Function->GetNodeValue(index, node);
  return node[1];
}

int QorvaPiecewiseFunctionCanvas::AddPoint(double x, double y)
{
  // VTK returns the index of the new point, which the base class keeps as the grabbed one.
  return m_Function->AddPoint(x, y);
}

void QorvaPiecewiseFunctionCanvas::MovePoint(int index, double x, double y)
{
  double node[4];
  // Reading the node first keeps its midpoint and sharpness, as only the scalar and value are
  // replaced.
  m_Function->GetNodeValue(index, node);
  node[0] = x;
  node[1] = y;
  m_Function->SetNodeValue(index, node);
}

void QorvaPiecewiseFunctionCanvas::RemovePoint(int index)
{
  m_Function->RemovePoint(this->PointX(index));
}

void QorvaPiecewiseFunctionCanvas::PaintFunction(QPainter & painter)
{
  // Without points there is no first or last value to extend to the edges.
  if (this->PointCount() == 0)
  {
    return;
  }
  // The line, held flat beyond the first and last points as VTK evaluates it.
  QPainterPath path(this->ToWidget(this->GetMinimum(), this->PointY(0)));
  for (int i = 0; i < this->PointCount(); ++i)
  {
    path.lineTo(this->ToWidget(this->PointX(i), this->PointY(i)));
  }
  path.lineTo(this->ToWidget(this->GetMaximum(), this->PointY(this->PointCount() - 1)));
  QPainterPath area = path;
  // The fill uses a copy of the path, taken down to value 0 at both ends and closed, so the
  // outline drawn later has no sides or base.
  area.lineTo(this->ToWidget(this->GetMaximum(), 0.0));
  area.lineTo(this->ToWidget(this->GetMinimum(), 0.0));
  area.closeSubpath();
  painter.fillPath(area, QColor(255, 255, 255, 50));
  painter.setPen(QPen(QColor(230, 230, 230), 1.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
}
