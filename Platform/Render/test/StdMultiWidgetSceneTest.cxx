// The four windows without a display: re-initialisation to a storage, what the mappers make of
// the nodes' properties, and navigation with mouse and keys.
#include "QorvaStdMultiWidget.h"
#include "orvaImageVtkMapper.h"
#include "orvaLevelWindow.h"
#include "orvaLookupTableProperty.h"
#include "orvaPointSet.h"
#include "orvaPointSetVtkMapper.h"
#include "orvaSliceDecorations.h"
#include "orvaSurfaceVtkMapper2D.h"
#include "orvaSurfaceVtkMapper3D.h"

#include "RenderTestData.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkDoubleArray.h>
#include <vtkImageProperty.h>
#include <vtkImageSlice.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace
{

using rendertest::AddNode;
using rendertest::MapperOf;
using rendertest::ProcessEvents;

// Runs the four-window widget on a small CT and a mask and inspects the slice controllers and
// mappers instead of pixels, so no OpenGL is needed. A test adds nodes to the storage, calls
// InitializeViewsByBoundingObjects to give the windows their geometry, and fetches a node's mapper
// for a window with MapperOf. Property changes reach the mappers in the queued redraws, so
// ProcessEvents comes between a change and its check. The last test uses a single window without
// the fixture.
class StdMultiWidgetScene : public ::testing::Test
{
protected:
  void SetUp() override
  {
    const unsigned int sizes[3] = { 21, 17, 13 };
    const double spacing[3] = { 3.0, 3.0, 3.0 };
    // The middle voxel (10, 8, 6) lies at (100 - 30, 50 - 24, -20 + 18) = (70, 26, -2), since x
    // and y run backwards.
    const double origin[3] = { 100.0, 50.0, -20.0 };
    const orva::Matrix3D lps = rendertest::Diagonal(-1.0, -1.0, 1.0);
    ct = rendertest::MakeImage<short>(orva::PixelType::ComponentType::SHORT, sizes, spacing, origin, lps,
                                      [](unsigned int x, unsigned int y, unsigned int z) {
                                        // A ball of 1000 with a radius of 5 voxels, in a
                                        // background that rises from -1000 to -800 along x. The
                                        // many different values make it an image rather than
                                        // labels.
                                        return static_cast<short>(
                                          (x - 10.0) * (x - 10.0) + (y - 8.0) * (y - 8.0) + (z - 6.0) * (z - 6.0) < 25.0
                                            ? 1000
                                            : -1000 + 10 * static_cast<int>(x));
                                      });
    mask = rendertest::MakeImage<double>(orva::PixelType::ComponentType::DOUBLE, sizes, spacing, origin, lps,
                                         [](unsigned int x, unsigned int y, unsigned int z) {
                                           // One corner block of ones, stored as double, so the
                                           // component type alone does not tell that this is a
                                           // mask.
                                           return x > 12 && y > 9 && z > 5 ? 1.0 : 0.0;
                                         });
    widget.resize(800, 600);
    widget.SetDataStorage(storage);
  }

  QorvaRenderWindow * Window(const char * name) const { return widget.GetRenderWindow(QString::fromLatin1(name)); }

  orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  orva::Image::Pointer ct;
  orva::Image::Pointer mask;
  QorvaStdMultiWidget widget;
};

TEST_F(StdMultiWidgetScene, ReinitialisingToAStorageWithAnImageCentresEverySliceWindowOnIt)
{
  orva::RenderingManager * manager = orva::RenderingManager::GetInstance();
  // The windows register themselves when the widget is built; nothing here does it for them.
  for (QorvaRenderWindow * window : widget.GetRenderWindows())
  {
    EXPECT_TRUE(manager->IsRegistered(window)) << window->GetName();
  }
  AddNode(storage, "ct", ct);
  AddNode(storage, "ball", rendertest::MakeBall(80.0, 30.0, 0.0, 5.0)); // inside the image
  // The ball spans 75 to 85 in x, 25 to 35 in y and -5 to 5 in z, within the image, so the scene's
  // box is that of the image.
  ASSERT_TRUE(manager->InitializeViewsByBoundingObjects(storage));

  const orva::BaseGeometry * image = ct->GetGeometry(0);
  for (const char * name : { "axial", "sagittal", "coronal" })
  {
    SCOPED_TRACE(name);
    const orva::SliceNavigationController * slices = Window(name)->GetSliceNavigationController();
    ASSERT_TRUE(slices->HasSlices());
    // Equal index bounds as well as equal world boxes: the slices follow the voxel grid of the
    // image, not just a box around the scene.
    EXPECT_EQ(slices->GetInputWorldGeometry()->GetBounds(), image->GetBounds());
    EXPECT_EQ(slices->GetInputWorldGeometry()->GetBoundingBoxInWorld(), image->GetBoundingBoxInWorld());
    // All three sizes are odd, so the middle slice passes through the centre: position 6 of 13 in
    // the axial window.
    EXPECT_LT((slices->GetCurrentPlaneCenter() - image->GetCenterInWorld()).GetNorm(), 1e-9);
  }
  EXPECT_EQ(Window("axial")->GetSliceNavigationController()->GetSlice()->GetSteps(), 13u);
  EXPECT_EQ(Window("sagittal")->GetSliceNavigationController()->GetSlice()->GetSteps(), 21u);
  EXPECT_EQ(Window("coronal")->GetSliceNavigationController()->GetSlice()->GetSteps(), 17u);
  orva::Point3D cross;
  ASSERT_TRUE(widget.GetCrossPosition(cross));
  EXPECT_LT((cross - image->GetCenterInWorld()).GetNorm(), 1e-9);
  EXPECT_EQ(Window("3d")->GetRenderer()->GetWorldGeometry()->GetBoundingBoxInWorld(), image->GetBoundingBoxInWorld());

  // Nothing visible: nothing to show, and nothing breaks.
  orva::DataStorage::SetOfObjects::ConstPointer all = storage->GetAll();
  for (const orva::DataNode::Pointer & node : *all)
  {
    node->SetVisibility(false);
  }
  // False tells that no bounding object was found. The slices of the earlier call must be gone
  // too, and the forced update after it has to cope with windows that have no geometry.
  EXPECT_FALSE(manager->InitializeViewsByBoundingObjects(storage));
  EXPECT_FALSE(Window("axial")->GetSliceNavigationController()->HasSlices());
  widget.ForceImmediateUpdateAll();
}

TEST_F(StdMultiWidgetScene, VisibilityLayerAndDisplayPropertiesReachTheMappers)
{
  orva::DataNode::Pointer ctNode = AddNode(storage, "ct", ct);
  orva::DataNode::Pointer maskNode = AddNode(storage, "mask", mask);
  orva::Surface::Pointer ball = rendertest::MakeBall(80.0, 30.0, 0.0, 5.0);
  orva::DataNode::Pointer ballNode = AddNode(storage, "ball", ball);
  orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(storage);
  // Runs the queued redraws, in which the mappers take over the nodes' data and properties.
  ProcessEvents();

  auto * ctAxial = MapperOf<orva::ImageVtkMapper>(Window("axial"), ctNode);
  auto * ct3D = MapperOf<orva::ImageVtkMapper>(Window("3d"), ctNode);
  auto * maskAxial = MapperOf<orva::ImageVtkMapper>(Window("axial"), maskNode);
  auto * ball3D = MapperOf<orva::SurfaceVtkMapper3D>(Window("3d"), ballNode);
  auto * ballAxial = MapperOf<orva::SurfaceVtkMapper2D>(Window("axial"), ballNode);
  // MapperOf gives null for a missing mapper or one of another type, so this must hold before the
  // pointers are used.
  ASSERT_TRUE(ctAxial && ct3D && maskAxial && ball3D && ballAxial);
  ASSERT_EQ(ctAxial->GetNumberOfSlices(), 1u);
  ASSERT_EQ(ct3D->GetNumberOfSlices(), 3u); // the three slices in space
  EXPECT_TRUE(ctAxial->IsSliceVisible(0));
  EXPECT_TRUE(ct3D->IsSliceVisible(2));
  EXPECT_TRUE(ball3D->GetActor()->GetVisibility());
  EXPECT_TRUE(ballAxial->GetActor()->GetVisibility());

  // Display defaults: the double 0/1 mask is a label image, the CT grey with a window.
  EXPECT_TRUE(maskAxial->IsLabelImage());
  EXPECT_TRUE(maskNode->IsOn("binary", nullptr, false));
  EXPECT_FALSE(ctAxial->IsLabelImage());
  orva::LevelWindow window;
  ASSERT_TRUE(ctNode->GetPropertyValue<orva::LevelWindowProperty>("levelwindow", window));
  // The values run from -1000 to 1000, and the default window has to take in nearly all of that
  // range.
  EXPECT_LT(window.GetLowerBound(), -900.0);
  EXPECT_GT(window.GetUpperBound(), 900.0);
  // The bounds of the level window become the range of the lookup table, which turns voxel values
  // into grey.
  EXPECT_DOUBLE_EQ(ctAxial->GetLookupTable()->GetRange()[0], window.GetLowerBound());
  EXPECT_DOUBLE_EQ(ctAxial->GetLookupTable()->GetRange()[1], window.GetUpperBound());
  EXPECT_DOUBLE_EQ(maskAxial->GetImageProperty()->GetOpacity(), 0.5);

  // Level 40 and width 400 give the range 40 - 200 = -160 to 40 + 200 = 240, checked below.
  ctNode->SetProperty("levelwindow", orva::LevelWindowProperty::New(orva::LevelWindow(40.0, 400.0)));
  ctNode->SetVisibility(false);
  maskNode->SetIntProperty("layer", 7);
  maskNode->SetOpacity(0.8f);
  ballNode->SetVisibility(false);
  // One pass covers all the changes above. The mappers fetched earlier stay in use, because the
  // nodes' data is still the same.
  ProcessEvents();
  EXPECT_DOUBLE_EQ(ctAxial->GetLookupTable()->GetRange()[0], -160.0);
  EXPECT_DOUBLE_EQ(ctAxial->GetLookupTable()->GetRange()[1], 240.0);
  EXPECT_FALSE(ctAxial->IsSliceVisible(0));
  for (unsigned int plane = 0; plane < 3; ++plane)
  {
    EXPECT_FALSE(ct3D->IsSliceVisible(plane));
  }
  EXPECT_EQ(maskAxial->GetImageProperty()->GetLayerNumber(), 7);
  EXPECT_FLOAT_EQ(maskAxial->GetImageProperty()->GetOpacity(), 0.8f);
  EXPECT_FALSE(ball3D->GetActor()->GetVisibility());
  EXPECT_FALSE(ballAxial->GetActor()->GetVisibility());

  // Scalars through the node's lookup table.
  auto scalars = vtkSmartPointer<vtkDoubleArray>::New();
  for (vtkIdType i = 0; i < ball->GetVtkPolyData()->GetNumberOfPoints(); ++i)
  {
    // The values repeat from -3 to 6, and the sphere has far more than ten points, so both ends
    // occur.
    scalars->InsertNextValue(static_cast<double>(i % 10) - 3.0);
  }
  ball->GetVtkPolyData()->GetPointData()->SetScalars(scalars);
  auto table = vtkSmartPointer<vtkLookupTable>::New();
  table->SetHueRange(0.667, 0.0);
  table->Build();
  auto lookupTable = orva::LookupTable::New();
  lookupTable->SetVtkLookupTable(table);
  ballNode->SetProperty("LookupTable", orva::LookupTableProperty::New(lookupTable));
  ballNode->SetBoolProperty("scalar visibility", true);
  // The ball was hidden above and has to be visible again for its mappers to take up the new
  // properties.
  ballNode->SetVisibility(true);
  ballNode->SetColor(0.0f, 1.0f, 0.0f);
  ProcessEvents();
  EXPECT_TRUE(ball3D->GetVtkMapper()->GetScalarVisibility());
  // The mapper uses this very table, not a copy. Its range must come from the scalars, -3 to 6, as
  // a new vtkLookupTable covers 0 to 1.
  EXPECT_EQ(ball3D->GetVtkMapper()->GetLookupTable(), table.GetPointer());
  EXPECT_DOUBLE_EQ(ball3D->GetVtkMapper()->GetScalarRange()[0], -3.0);
  EXPECT_DOUBLE_EQ(ball3D->GetVtkMapper()->GetScalarRange()[1], 6.0);
  EXPECT_DOUBLE_EQ(ball3D->GetActor()->GetProperty()->GetColor()[1], 1.0);

  // A removed node leaves every window at once.
  storage->Remove(maskNode);
  for (QorvaRenderWindow * each : widget.GetRenderWindows())
  {
    EXPECT_FALSE(each->GetRenderer()->GetMapper(maskNode));
  }
  // New data in a node makes a new mapper.
  ctNode->SetData(mask);
  ProcessEvents();
  // Fetched afresh, since the mapper found before belonged to the old data; ctAxial must not be
  // used from here on.
  auto * replaced = MapperOf<orva::ImageVtkMapper>(Window("axial"), ctNode);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->GetData(), mask.GetPointer());
}

TEST_F(StdMultiWidgetScene, PointSetsShowTheirPointsNearTheSliceIn2DAndAllIn3D)
{
  AddNode(storage, "ct", ct);
  auto points = orva::PointSet::New();
  orva::Point3D onSlice = ct->GetGeometry(0)->GetCenterInWorld();
  orva::Point3D elsewhere = onSlice;
  // The middle slice is at z = -2 and this point at -1, closer than 1.5 mm. The other one, at 7,
  // is three slices away.
  onSlice[2] += 1.0; // within half a slice (3 mm) of the middle axial slice
  elsewhere[2] += 9.0;
  points->InsertPoint(onSlice);
  points->InsertPoint(elsewhere);
  orva::DataNode::Pointer node = AddNode(storage, "points", points);
  node->SetIntProperty("layer", 1024);
  orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(storage);
  ProcessEvents();

  auto * axial = MapperOf<orva::PointSetVtkMapper>(Window("axial"), node);
  auto * threeD = MapperOf<orva::PointSetVtkMapper>(Window("3d"), node);
  ASSERT_TRUE(axial && threeD);
  // The 2-D mapper leaves out the far point, while the 3-D mapper keeps both.
  ASSERT_EQ(axial->GetPoints()->GetNumberOfPoints(), 1);
  EXPECT_EQ(threeD->GetPoints()->GetNumberOfPoints(), 2);
  // Drawn on the slice (the point moved onto it), lifted towards the camera by its layer.
  EXPECT_NEAR(axial->GetPoints()->GetPoint(0)[2],
              Window("axial")->GetSliceNavigationController()->GetCurrentPlaneCenter()[2], 1e-9);
  // The lift is in the actor's position and not in the points, which stay exactly on the plane.
  // Towards the camera is therefore negative z here.
  EXPECT_LT(axial->GetActor()->GetPosition()[2], 0.0); // the axial camera looks towards +z

  node->SetVisibility(false);
  ProcessEvents();
  EXPECT_FALSE(axial->GetActor()->GetVisibility());
  EXPECT_FALSE(threeD->GetActor()->GetVisibility());
}

TEST_F(StdMultiWidgetScene, TheCrosshairShowsWhereTheOtherSlicesCross)
{
  AddNode(storage, "ct", ct);
  orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(storage);
  orva::Point3D target = ct->GetGeometry(0)->GetCenterInWorld();
  // The offsets are whole voxels of 3 mm: two in x, three in y and one in z. The slices can then
  // meet exactly at the target (76, 17, 1).
  target[0] += 6.0;
  target[1] -= 9.0;
  target[2] += 3.0;
  widget.MoveCrossToPosition(target);
  orva::Point3D cross;
  ASSERT_TRUE(widget.GetCrossPosition(cross));
  EXPECT_LT((cross - target).GetNorm(), 1e-9); // the target lies on voxel centres
  widget.ForceImmediateUpdateAll();

  // The axial crosshair: a line of the sagittal slice (green, along y through x) and one of the
  // coronal slice (blue, along x through y).
  orva::SliceDecorations decorations(Window("axial")->GetRenderer());
  decorations.Update();
  vtkPolyData * lines = decorations.GetLines();
  ASSERT_EQ(lines->GetNumberOfCells(), 2);
  for (vtkIdType cell = 0; cell < 2; ++cell)
  {
    double a[3];
    double b[3];
    lines->GetPoint(lines->GetCell(cell)->GetPointId(0), a);
    lines->GetPoint(lines->GetCell(cell)->GetPointId(1), b);
    // Equal x at both ends means the line runs along y, and its x must be the target's; otherwise
    // its y must be. The check does not depend on the order of the two lines.
    const bool alongY = std::abs(a[0] - b[0]) < 1e-9;
    EXPECT_NEAR(alongY ? a[0] : a[1], alongY ? target[0] : target[1], 1e-9);
    EXPECT_NEAR(a[2], target[2], 1e-9);
  }
  // The text counts from 1: one slice above the middle position 6 is position 7, shown as 8.
  EXPECT_EQ(decorations.GetSliceText(), "Slice 8 / 13");
}

TEST_F(StdMultiWidgetScene, MouseAndKeysMoveSlicesCameraAndCross)
{
  AddNode(storage, "ct", ct);
  // The display has to be shown and laid out before positions in it mean anything and it can take
  // mouse and key events.
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(storage);
  ProcessEvents();

  QorvaRenderWindow * axial = Window("axial");
  QWidget * display = axial->GetDisplayWidget();
  orva::Stepper * slice = axial->GetSliceNavigationController()->GetSlice();
  const unsigned int start = slice->GetPos();
  const QPoint centre(display->width() / 2, display->height() / 2);
  // An angle of 120 is one notch of a common mouse wheel and moves one slice. sendEvent delivers
  // it at once, so the position can be read on the next line.
  QWheelEvent wheel(centre, display->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(display, &wheel);
  EXPECT_EQ(slice->GetPos(), start + 1);
  QTest::keyClick(display, Qt::Key_Up);
  EXPECT_EQ(slice->GetPos(), start + 2);
  QTest::keyClick(display, Qt::Key_PageDown);
  // Up went one slice forward and Page Down one back, which leaves the position one above the
  // start.
  EXPECT_EQ(slice->GetPos(), start + 1);

  // A left click selects the point under the mouse: the other slices move through it.
  orva::Point3D target = axial->GetSliceNavigationController()->GetCurrentPlaneCenter();
  // Moves within the axial plane, by four voxels in x and two in y, so the target is still on the
  // slice that is clicked.
  target[0] += 12.0;
  target[1] += 6.0;
  double x = 0.0;
  double y = 0.0;
  ASSERT_TRUE(axial->GetRenderer()->WorldToDisplay(target, x, y));
  QTest::mouseClick(display, Qt::LeftButton, Qt::NoModifier, QPoint(qRound(x), qRound(y)));
  // The other windows go to their nearest slice, which with 3 mm steps is at most 1.5 mm from the
  // clicked point.
  EXPECT_LT(std::abs(Window("sagittal")->GetSliceNavigationController()->GetDistanceToCurrentPlane(target)), 1.5 + 1e-6);
  EXPECT_LT(std::abs(Window("coronal")->GetSliceNavigationController()->GetDistanceToCurrentPlane(target)), 1.5 + 1e-6);
  EXPECT_EQ(widget.GetActiveRenderWindow(), axial);

  // Dragging with the middle button pans: the point under the mouse follows it.
  const QPoint from(qRound(x), qRound(y));
  QTest::mousePress(display, Qt::MiddleButton, Qt::NoModifier, from);
  // A move carries no button of its own, only the middle one as held down. The event is sent
  // directly, between press and release.
  QMouseEvent move(QEvent::MouseMove, from + QPoint(30, 20), Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
  QApplication::sendEvent(display, &move);
  QTest::mouseRelease(display, Qt::MiddleButton, Qt::NoModifier, from + QPoint(30, 20));
  double movedX = 0.0;
  double movedY = 0.0;
  axial->GetRenderer()->WorldToDisplay(target, movedX, movedY);
  // The pan is the mouse's own shift of (30, 20) pixels, so the rounding of the start position
  // does not enter the result.
  EXPECT_NEAR(movedX, x + 30.0, 1e-6);
  EXPECT_NEAR(movedY, y + 20.0, 1e-6);
  // Panning must move the picture alone: the slice is still where wheel and keys left it.
  EXPECT_EQ(slice->GetPos(), start + 1);

  // The wheel in 3-D brings the camera nearer.
  QorvaRenderWindow * threeD = Window("3d");
  vtkCamera * camera = threeD->GetRenderer()->GetVtkRenderer()->GetActiveCamera();
  // Taken before the wheel event, because the camera object itself changes. Only the direction of
  // the change is checked, not its amount.
  const double distance = camera->GetDistance();
  QWheelEvent zoom(centre, threeD->GetDisplayWidget()->mapToGlobal(centre), QPoint(), QPoint(0, 240), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(threeD->GetDisplayWidget(), &zoom);
  EXPECT_LT(camera->GetDistance(), distance);

  // A double click shows one window alone, another brings all back.
  QTest::mouseDClick(threeD->GetDisplayWidget(), Qt::LeftButton);
  EXPECT_EQ(widget.GetMaximized(), threeD);
  EXPECT_FALSE(axial->isVisible());
  QTest::mouseDClick(threeD->GetDisplayWidget(), Qt::LeftButton);
  EXPECT_EQ(widget.GetMaximized(), nullptr);
  EXPECT_TRUE(axial->isVisible());
}

TEST(RenderWindow, WithoutADisplayItDrawsNothingButKeepsItsSceneAndRegistration)
{
  // This test needs a platform without OpenGL, whereas the drawing tests are skipped on one.
  EXPECT_FALSE(QorvaRenderWindow::IsOpenGLAvailable()); // the offscreen platform
  orva::RenderingManager * manager = orva::RenderingManager::GetInstance();
  // Held by a pointer so that the window can be destroyed within the test and its traces looked
  // for afterwards.
  auto window = std::make_unique<QorvaRenderWindow>();
  EXPECT_EQ(window->GetName(), "unnamed renderwindow");
  EXPECT_EQ(window->GetMapperId(), orva::IRenderWindow::Standard2D);
  // Without OpenGL there is no VTK window and a grabbed frame is a null image, yet the window is
  // registered and its renderer is found by name.
  EXPECT_FALSE(window->GetVtkRenderWindow());
  EXPECT_TRUE(window->GrabFrame().isNull());
  EXPECT_TRUE(manager->IsRegistered(window.get()));
  EXPECT_EQ(orva::BaseRenderer::GetByName("unnamed renderwindow"), window->GetRenderer());

  // A 3-D preview on a storage of its own.
  auto storage = orva::StandaloneDataStorage::New();
  orva::DataNode::Pointer node = AddNode(storage, "sphere", rendertest::MakeBall(0.0, 0.0, 0.0, 1.0));
  window->GetRenderer()->SetDataStorage(storage);
  // Switches the renderer from its 2-D default; the type of the sphere's mapper below shows that
  // the change took effect.
  window->GetRenderer()->SetMapperID(orva::IRenderWindow::Standard3D);
  manager->RequestUpdateAll();
  ProcessEvents();
  ASSERT_TRUE(dynamic_cast<orva::SurfaceVtkMapper3D *>(window->GetRenderer()->GetMapper(node)));

  // Kept as a key for the question after the window is gone; the test does not read through it.
  const orva::IRenderWindow * raw = window.get();
  // Destroying the window must take it off the manager and its renderer out of the lookup by name,
  // so that a later request for all windows no longer involves it.
  window.reset();
  EXPECT_FALSE(manager->IsRegistered(raw));
  EXPECT_FALSE(orva::BaseRenderer::GetByName("unnamed renderwindow"));
  manager->RequestUpdateAll();
}

} // namespace
