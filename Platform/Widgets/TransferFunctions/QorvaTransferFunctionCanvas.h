#ifndef QorvaTransferFunctionCanvas_h
#define QorvaTransferFunctionCanvas_h

#include <QWidget>

/** The drawing area of one function of a transfer function: the function over the scalar range
 *  (left to right) with a handle per point. With the mouse a point is added by a click beside the
 *  handles, moved by dragging its handle (between its neighbours), removed by a right click on it
 *  (or Delete on the grabbed one; at least two points stay). Subclasses say what the points are
 *  and draw the function; PointsChanged signals the user's changes. */
class QorvaTransferFunctionCanvas : public QWidget
{
  Q_OBJECT

public:
  explicit QorvaTransferFunctionCanvas(QWidget * parent = nullptr);

  /** The scalar range shown from left to right. */
  void SetRange(double minimum, double maximum);
  double GetMinimum() const { return m_Minimum; }
  double GetMaximum() const { return m_Maximum; }

  /** The point whose handle was grabbed last, or -1. */
  int GetGrabbedPoint() const { return m_Grabbed; }

  /** The widget position of a function point (scalar x, value y from 0 to 1), and back. */
  QPointF ToWidget(double x, double y) const;
  void ToFunction(const QPointF & position, double & x, double & y) const;

  QSize sizeHint() const override;

signals:
  void PointsChanged();

protected:
  virtual bool HasFunction() const = 0;
  virtual int PointCount() const = 0;
  virtual double PointX(int index) const = 0;
  /** The point's height from 0 to 1 (the colour canvas draws its handles halfway). */
  virtual double PointY(int index) const = 0;
  virtual QColor PointColor(int index) const;
  /** Adds a point, returning its index. */
  virtual int AddPoint(double x, double y) = 0;
  virtual void MovePoint(int index, double x, double y) = 0;
  virtual void RemovePoint(int index) = 0;
  virtual void PaintFunction(QPainter & painter) = 0;
  /** A double click on a handle (the colour canvas picks a colour). */
  virtual void PointDoubleClicked(int index);

  void paintEvent(QPaintEvent * event) override;
  void mousePressEvent(QMouseEvent * event) override;
  void mouseMoveEvent(QMouseEvent * event) override;
  void mouseReleaseEvent(QMouseEvent * event) override;
  void mouseDoubleClickEvent(QMouseEvent * event) override;
  void keyPressEvent(QKeyEvent * event) override;

private:
  int PointNear(const QPointF & position) const;
  bool TryRemove(int index);

  double m_Minimum = 0.0;
  double m_Maximum = 1.0;
  int m_Grabbed = -1;
  bool m_Dragging = false;
};

#endif
