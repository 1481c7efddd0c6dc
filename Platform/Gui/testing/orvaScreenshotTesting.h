#ifndef orvaScreenshotTesting_h
#define orvaScreenshotTesting_h

#include <QImage>
#include <QString>

class QWidget;

namespace tarvic::testing
{

/** Saves a picture of `widget` (render windows included) as <name>.png in the folder named by the
 *  environment variable TARVIC_SCREENSHOT_DIR, when it is set: to look at a view as a user sees
 *  it (run the test under Xvfb for the render windows' contents). */
void SaveScreenshot(QWidget * widget, const QString & name);

/** What the display shows of `widget` now, without drawing it anew: under Xvfb the X server's
 *  pixels, so that a test can tell whether the window was really painted. */
QImage ShownOnDisplay(QWidget * widget);

} // namespace tarvic::testing

#endif
