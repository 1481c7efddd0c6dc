/*
 * SaveScreenshot has the widget drawn again into a picture, while ShownOnDisplay reads pixels that
 * the screen already holds.
 */
#include "orvaScreenshotTesting.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace tarvic::testing
{

void SaveScreenshot(QWidget * widget, const QString & name)
{
  const QString folder = qEnvironmentVariable("TARVIC_SCREENSHOT_DIR");
  if (folder.isEmpty() || widget == nullptr)
  {
    return;
  }
  QApplication::processEvents(); // pending redraws first
  widget->grab().save(folder + "/" + name + ".png");
}

QImage ShownOnDisplay(QWidget * widget)
{
  QWidget * window = widget->window();
  // grabWindow counts from the corner of the window it is given, so the widget's position must be
  // in window coordinates.
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return window->screen()->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height()).toImage();
}

} // namespace tarvic::testing
