/*
 * Puts one small image into a storage, shows the standard widget on it and turns window names into
 * simulated input and captured view state. The helpers look a window up by name and pass it to
 * tarvic::testing, so input and the state read back concern the same live widget. SetUp runs in a
 * fixed order: the image is stored before the views are fitted to its bounds, and the widget is
 * exposed before that fit and before input is sent.
 */
#ifndef InteractionTestScene_h
#define InteractionTestScene_h

// The four standard windows on a small image, worked by name as a user would (clicks, drags,
// wheel turns and keys through Qt's events), and the state they show.

#include "QorvaStdMultiWidget.h"
#include "orvaRenderWindowTesting.h"

#include "RenderTestData.h"

#include <QTest>

#include <gtest/gtest.h>

namespace rendertest
{

using tarvic::testing::ViewState;

class InteractionScene : public ::testing::Test
{
protected:
  void SetUp() override
  {
    const unsigned int sizes[3] = { 21, 17, 13 };
    const double spacing[3] = { 3.0, 3.0, 3.0 };
    const double origin[3] = { 100.0, 50.0, -20.0 };
    AddNode(storage, "ct",
            MakeImage<short>(orva::PixelType::ComponentType::SHORT, sizes, spacing, origin, Diagonal(-1.0, -1.0, 1.0),
                             [](unsigned int x, unsigned int y, unsigned int z) { return static_cast<short>(x + y + z); }));
    widget.resize(800, 600);
    widget.SetDataStorage(storage);
    widget.show();
    // A fatal failure in SetUp makes gtest skip the test body, so no test sends input to a window
    // that did not appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(storage);
    QCoreApplication::processEvents();
  }

  QorvaRenderWindow * Window(const char * name) const { return widget.GetRenderWindow(QString::fromLatin1(name)); }
  // The window is dereferenced unchecked, so the name has to be one the widget knows.
  QWidget * Display(const char * name) const { return Window(name)->GetDisplayWidget(); }
  QPoint At(const char * name, const orva::Point3D & world) const
  {
    return tarvic::testing::DisplayPosition(Window(name), world);
  }

  void Click(const char * name, const QPoint & at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    tarvic::testing::Click(Window(name), at, modifiers);
  }
  void Drag(const char * name, Qt::MouseButton button, const QPoint & from, const QPoint & to)
  {
    tarvic::testing::Drag(Window(name), button, from, to);
  }
  void Wheel(const char * name, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    tarvic::testing::Wheel(Window(name), delta, modifiers);
  }
  void Key(const char * name, Qt::Key key) { tarvic::testing::Key(Window(name), key); }

  ViewState State() const { return tarvic::testing::CaptureViewState(widget.GetRenderWindows()); }

  orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  // Declared after the storage and so destroyed before it.
  QorvaStdMultiWidget widget;
};

} // namespace rendertest

#endif
