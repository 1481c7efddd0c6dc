/*
 * Handles painting, picking and dragging for a function whose points a subclass supplies. A press
 * finds a handle through PointNear or adds a point, and moves then pass through ToFunction and the
 * neighbour limits to MovePoint. The grabbed index and the dragging flag are separate state: the
 * first outlives the drag so that the keyboard can act on that point. Edits made here are
 * announced by PointsChanged after the subclass has applied them.
 */
#include "QorvaTransferFunctionCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{

const double Margin = 6.0;
const double HandleRadius = 5.0;

} // namespace

QorvaTransferFunctionCanvas::QorvaTransferFunctionCanvas(QWidget * parent)
  : QWidget(parent)
{
  // Without focus on click, the Delete and Backspace keys would not reach keyPressEvent.
  setFocusPolicy(Qt::ClickFocus);
  setMinimumHeight(50);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize QorvaTransferFunctionCanvas::sizeHint() const
{
  return QSize(240, 80);
}

void QorvaTransferFunctionCanvas::SetRange(double minimum, double maximum)
{
  // Ends given in reverse are swapped, which keeps the bounds valid for std::clamp in ToFunction.
  m_Minimum = std::min(minimum, maximum);
  m_Maximum = std::max(minimum, maximum);
  update();
}

QPointF QorvaTransferFunctionCanvas::ToWidget(double x, double y) const
{
  // An empty range counts as a span of 1, so there is no division by zero. With range 0 to 100 and
  // a widget of 240 by 80, the point (25, 0.5) lands at 6 + 0.25 * 228 = 63 across and 6 + 0.5 *
  // 68 = 40 down.
  const double span = m_Maximum > m_Minimum ? m_Maximum - m_Minimum : 1.0;
  const double drawnWidth = std::max(width() - 2.0 * Margin, 1.0);
  const double drawnHeight = std::max(height() - 2.0 * Margin, 1.0);
  return QPointF(Margin + (x - m_Minimum) / span * drawnWidth, Margin + (1.0 - y) * drawnHeight);
}

void QorvaTransferFunctionCanvas::ToFunction(const QPointF & position, double & x, double & y) const
{
  const double span = m_Maximum > m_Minimum ? m_Maximum - m_Minimum : 1.0;
  const double drawnWidth = std::max(width() - 2.0 * Margin, 1.0);
  const double drawnHeight = std::max(height() - 2.0 * Margin, 1.0);
  // Positions in the margins or outside the widget are clamped to the nearest end, so a drag
  // beyond the edge stops at the range limit.
  x = std::clamp(m_Minimum + (position.x() - Margin) / drawnWidth * span, m_Minimum, m_Maximum);
  y = std::clamp(1.0 - (position.y() - Margin) / drawnHeight, 0.0, 1.0);
}

QColor QorvaTransferFunctionCanvas::PointColor(int) const
{
  return QColor(Qt::white);
}

void QorvaTransferFunctionCanvas::PointDoubleClicked(int) {}

int QorvaTransferFunctionCanvas::PointNear(const QPointF & position) const
{
  for (int i = 0; i < this->PointCount(); ++i)
  {
    const QPointF handle = this->ToWidget(this->PointX(i), this->PointY(i));
    // The pick radius is 7 pixels, 2 more than the drawn handle. Where handles overlap, the lowest
    // index wins.
    if (std::hypot(handle.x() - position.x(), handle.y() - position.y()) <= HandleRadius + 2.0)
    {
      return i;
    }
  }
  return -1;
}

bool QorvaTransferFunctionCanvas::TryRemove(int index)
{
  // Accepts the -1 that PointNear gives for a miss. The result tells keyPressEvent whether the key
  // was used or must go on to QWidget.
  if (index < 0 || this->PointCount() <= 2)
  {
    return false;
  }
  this->RemovePoint(index);
  // Removing a point shifts the indices after it, so the old grabbed index may no longer name the
  // same point.
  m_Grabbed = -1;
  update();
  emit PointsChanged();
  return true;
}

void QorvaTransferFunctionCanvas::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), isEnabled() ? QColor(40, 40, 40) : QColor(90, 90, 90));
  if (!this->HasFunction())
  {
    return;
  }
  this->PaintFunction(painter);
  for (int i = 0; i < this->PointCount(); ++i)
  {
    const QPointF handle = this->ToWidget(this->PointX(i), this->PointY(i));
    painter.setPen(QPen(i == m_Grabbed ? QColor(255, 200, 0) : QColor(Qt::black), 1.5));
    painter.setBrush(this->PointColor(i));
    painter.drawEllipse(handle, HandleRadius, HandleRadius);
  }
}

void QorvaTransferFunctionCanvas::mousePressEvent(QMouseEvent * event)
{
  if (!this->HasFunction())
  {
    return;
  }
  const int near = this->PointNear(event->pos());
  if (event->button() == Qt::RightButton)
  {
    this->TryRemove(near);
    return;
  }
  if (event->button() != Qt::LeftButton)
  {
    return;
  }
  if (near >= 0)
  {
    m_Grabbed = near;
  }
  else
  {
    double x = 0.0;
    double y = 0.0;
    this->ToFunction(event->pos(), x, y);
    // The new point is grabbed at once, so the same press can go on to drag it.
    m_Grabbed = this->AddPoint(x, y);
    emit PointsChanged();
  }
  m_Dragging = true;
  update();
}

void QorvaTransferFunctionCanvas::mouseMoveEvent(QMouseEvent * event)
{
  // The index is checked again because the function may have lost points since the press.
  if (!m_Dragging || m_Grabbed < 0 || m_Grabbed >= this->PointCount())
  {
    return;
  }
  double x = 0.0;
  double y = 0.0;
  this->ToFunction(event->pos(), x, y);
  // A point stays between its neighbours, so that the points keep their order.
  const double step = (m_Maximum - m_Minimum) * 1e-4;
  // With range 0 to 100 the gap is 0.01: between neighbours at 20 and 30 a point can move from
  // 20.01 to 29.99.
  if (m_Grabbed > 0)
  {
    x = std::max(x, this->PointX(m_Grabbed - 1) + step);
  }
  if (m_Grabbed + 1 < this->PointCount())
  {
    x = std::min(x, this->PointX(m_Grabbed + 1) - step);
  }
  this->MovePoint(m_Grabbed, x, y);
  update();
  emit PointsChanged();
}

void QorvaTransferFunctionCanvas::mouseReleaseEvent(QMouseEvent *)
{
  m_Dragging = false;
}

void QorvaTransferFunctionCanvas::mouseDoubleClickEvent(QMouseEvent * event)
{
  const int near = this->PointNear(event->pos());
  if (near >= 0 && event->button() == Qt::LeftButton)
  {
    // Ends any drag before the subclass opens a dialog, so that later mouse moves leave the point
    // where it is.
    m_Dragging = false;
    this->PointDoubleClicked(near);
    update();
  }
}

void QorvaTransferFunctionCanvas::keyPressEvent(QKeyEvent * event)
{
  if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && this->TryRemove(m_Grabbed))
  {
    return;
  }
  QWidget::keyPressEvent(event);
}
