/*
 * Drives render windows with synthetic Qt input and records where they look, so that states before
 * and after can be compared. DisplayPosition turns a world point into pixels that Click and Drag
 * accept, and the input functions send their events to the window's display widget.
 * CaptureViewState then reads slices and cameras into a plain value that keeps no link to the
 * windows.
 */
#include "orvaRenderWindowTesting.h"

#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace tarvic::testing
{

ViewState CaptureViewState(const QList<QorvaRenderWindow *> & windows)
{
  ViewState state;
  for (QorvaRenderWindow * window : windows)
  {
    const std::string name = window->GetName();
    if (window->GetRenderer()->Is2D())
    {
      state.slices[name] = window->GetSliceNavigationController()->GetSlice()->GetPos();
    }
    vtkCamera * camera = window->GetRenderer()->GetVtkRenderer()->GetActiveCamera();
    // Indexing creates the entry for this name, and the getters fill it in place: 0-2 position,
    // 3-5 focal point, 6-8 view up, 9 parallel scale. Windows sharing a name would overwrite each
    // other's entry.
    std::array<double, 10> & values = state.cameras[name];
    camera->GetPosition(&values[0]);
    camera->GetFocalPoint(&values[3]);
    camera->GetViewUp(&values[6]);
    values[9] = camera->GetParallelScale();
  }
  return state;
}

bool NearlyEqual(const ViewState & a, const ViewState & b, double tolerance)
{
  // Slices must match exactly; the tolerance covers cameras only. With equal camera counts,
  // finding each name of `a` in `b` proves that the name sets are the same.
  if (a.slices != b.slices || a.cameras.size() != b.cameras.size())
  {
    return false;
  }
  for (const auto & camera : a.cameras)
  {
    const auto other = b.cameras.find(camera.first);
    if (other == b.cameras.end())
    {
      return false;
    }
    for (std::size_t i = 0; i < camera.second.size(); ++i)
    {
      // The negated test makes a NaN difference count as unequal, which a plain `>` would let
      // pass.
      if (!(std::abs(camera.second[i] - other->second[i]) <= tolerance))
      {
        return false;
      }
    }
  }
  return true;
}

void PrintTo(const ViewState & state, std::ostream * stream)
{
  for (const auto & slice : state.slices)
  {
    *stream << "\n  " << slice.first << " slice " << slice.second;
  }
  for (const auto & camera : state.cameras)
  {
    *stream << "\n  " << camera.first << " camera";
    for (double value : camera.second)
    {
      *stream << ' ' << QString::number(value, 'g', 17).toStdString();
    }
  }
}

QPoint DisplayPosition(QorvaRenderWindow * window, const orva::Point3D & world)
{
  double x = 0.0;
  double y = 0.0;
  window->GetRenderer()->WorldToDisplay(world, x, y);
  return QPoint(qRound(x), qRound(y));
}

void Click(QorvaRenderWindow * window, const QPoint & at, Qt::KeyboardModifiers modifiers)
{
  QTest::mouseClick(window->GetDisplayWidget(), Qt::LeftButton, modifiers, at);
}

void Drag(QorvaRenderWindow * window, Qt::MouseButton button, const QPoint & from, const QPoint & to)
{
  QWidget * display = window->GetDisplayWidget();
  QTest::mousePress(display, button, Qt::NoModifier, from);
  for (int step = 1; step <= 3; ++step)
  {
    // A move names no button of its own and reports the held one in the buttons state. Multiplying
    // before dividing limits rounding: from x = 10 to 20 the moves land on 13, 17 and 20, so the
    // last is exactly at `to`.
    QMouseEvent move(QEvent::MouseMove, from + (to - from) * step / 3, Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(display, &move);
  }
  QTest::mouseRelease(display, button, Qt::NoModifier, to);
}

void Wheel(QorvaRenderWindow * window, int delta, Qt::KeyboardModifiers modifiers)
{
  QWidget * display = window->GetDisplayWidget();
  const QPoint centre(display->width() / 2, display->height() / 2);
  // The pixel delta stays null, so the turn is carried by the vertical angle delta alone.
  QWheelEvent wheel(centre, display->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(display, &wheel);
}

void Key(QorvaRenderWindow * window, Qt::Key key)
{
  QTest::keyClick(window->GetDisplayWidget(), key);
}

} // namespace tarvic::testing
