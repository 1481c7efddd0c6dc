#ifndef InteractionTestScene_h
#define InteractionTestScene_h

// The four standard windows on a small image, with what the interaction tests do in them as a
// user would (clicks, drags, wheel turns and keys through Qt's events) and the state they look at
// (slice positions and cameras).

#include "QorvaStdMultiWidget.h"

#include "RenderTestData.h"

#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

namespace rendertest
{

/** Where every window looks: slice positions of the 2-D windows, every camera. */
struct ViewState
{
  std::map<std::string, unsigned int> slices;
  std::map<std::string, std::array<double, 10>> cameras; // position, focal point, view up, scale

  bool operator==(const ViewState & other) const { return slices == other.slices && cameras == other.cameras; }
};

class InteractionScene : public ::testing::Test
{
protected:
  void SetUp() override
  {
    const unsigned int sizes[3] = { 21, 17, 13 };
    const double spacing[3] = { 3.0, 3.0, 3.0 };
    const double origin[3] = { 100.0, 50.0, -20.0 };
    AddNode(storage, "ct", MakeImage<short>(orva::PixelType::ComponentType::SHORT, sizes, spacing, origin,
                                            Diagonal(-1.0, -1.0, 1.0),
                                            [](unsigned int x, unsigned int y, unsigned int z) {
                                              return static_cast<short>(x + y + z);
                                            }));
    widget.resize(800, 600);
    widget.SetDataStorage(storage);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(storage);
    QCoreApplication::processEvents();
  }

  QorvaRenderWindow * Window(const char * name) const { return widget.GetRenderWindow(QString::fromLatin1(name)); }
  QWidget * Display(const char * name) const { return Window(name)->GetDisplayWidget(); }

  /** The display position of a world point in a window. */
  QPoint At(const char * name, const orva::Point3D & world) const
  {
    double x = 0.0;
    double y = 0.0;
    EXPECT_TRUE(Window(name)->GetRenderer()->WorldToDisplay(world, x, y));
    return QPoint(qRound(x), qRound(y));
  }

  void Click(const char * name, const QPoint & at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    QTest::mouseClick(Display(name), Qt::LeftButton, modifiers, at);
  }

  /** Press, three moves with the button held, release. */
  void Drag(const char * name, Qt::MouseButton button, const QPoint & from, const QPoint & to)
  {
    QWidget * display = Display(name);
    QTest::mousePress(display, button, Qt::NoModifier, from);
    for (int step = 1; step <= 3; ++step)
    {
      const QPoint at = from + (to - from) * step / 3;
      QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, button, Qt::NoModifier);
      QApplication::sendEvent(display, &move);
    }
    QTest::mouseRelease(display, button, Qt::NoModifier, to);
  }

  void Wheel(const char * name, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    QWidget * display = Display(name);
    const QPoint centre(display->width() / 2, display->height() / 2);
    QWheelEvent wheel(centre, display->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(display, &wheel);
  }

  void Key(const char * name, Qt::Key key) { QTest::keyClick(Display(name), key); }

  ViewState State() const
  {
    ViewState state;
    for (QorvaRenderWindow * window : widget.GetRenderWindows())
    {
      const std::string name = window->GetName();
      if (window->GetRenderer()->Is2D())
      {
        state.slices[name] = window->GetSliceNavigationController()->GetSlice()->GetPos();
      }
      vtkCamera * camera = window->GetRenderer()->GetVtkRenderer()->GetActiveCamera();
      std::array<double, 10> & values = state.cameras[name];
      camera->GetPosition(&values[0]);
      camera->GetFocalPoint(&values[3]);
      camera->GetViewUp(&values[6]);
      values[9] = camera->GetParallelScale();
    }
    return state;
  }

  orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  QorvaStdMultiWidget widget;
};

} // namespace rendertest

#endif
