#ifndef orvaRenderWindowTesting_h
#define orvaRenderWindowTesting_h

// Working render windows as a user does, through Qt's events (clicks, drags, wheel turns, keys),
// and what the windows show then (slice positions and cameras), for the tests of the windows and
// of the views that drive them.

#include "QorvaRenderWindow.h"

#include <QList>
#include <QPoint>

#include <array>
#include <map>
#include <ostream>
#include <string>

namespace tarvic::testing
{

/** Where windows look: the slice position of each 2-D window and every camera (position, focal
 *  point, view up, parallel scale), by window name. */
struct ViewState
{
  std::map<std::string, unsigned int> slices;
  std::map<std::string, std::array<double, 10>> cameras;

  bool operator==(const ViewState & other) const { return slices == other.slices && cameras == other.cameras; }
  bool operator!=(const ViewState & other) const { return !(*this == other); }
};

ViewState CaptureViewState(const QList<QorvaRenderWindow *> & windows);
/** The same slices, and cameras that differ by no more than `tolerance` in any value (windows
 *  brought to one state twice may differ by rounding). */
bool NearlyEqual(const ViewState & a, const ViewState & b, double tolerance);
/** The state in test messages (GoogleTest finds it beside ViewState). */
void PrintTo(const ViewState & state, std::ostream * stream);

/** The display position (whole pixels) a world point is drawn at in the window. */
QPoint DisplayPosition(QorvaRenderWindow * window, const orva::Point3D & world);

void Click(QorvaRenderWindow * window, const QPoint & at, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/** Press, three moves with the button held, release. */
void Drag(QorvaRenderWindow * window, Qt::MouseButton button, const QPoint & from, const QPoint & to);
/** A wheel turn at the window's centre (120 a notch). */
void Wheel(QorvaRenderWindow * window, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Key(QorvaRenderWindow * window, Qt::Key key);

} // namespace tarvic::testing

#endif
