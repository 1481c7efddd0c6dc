#include "orvaScreenshotTesting.h"

#include <QApplication>
#include <QPixmap>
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

} // namespace tarvic::testing
