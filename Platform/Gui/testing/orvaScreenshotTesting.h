#ifndef orvaScreenshotTesting_h
#define orvaScreenshotTesting_h

#include <QString>

class QWidget;

namespace tarvic::testing
{

/** Saves a picture of `widget` (render windows included) as <name>.png in the folder named by the
 *  environment variable TARVIC_SCREENSHOT_DIR, when it is set: to look at a view as a user sees
 *  it (run the test under Xvfb for the render windows' contents). */
void SaveScreenshot(QWidget * widget, const QString & name);

} // namespace tarvic::testing

#endif
