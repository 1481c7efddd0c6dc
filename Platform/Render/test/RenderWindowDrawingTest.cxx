// The four windows drawing with OpenGL (run under Xvfb): slices in grey, a mask over them in
// colour, a surface in 3-D; and a real CT with a femur mask and its surface. The frames (and the
// femur surface) are written to render-snapshots/ in the test's folder.
#include "QorvaStdMultiWidget.h"
#include "orvaIOUtil.h"
#include "orvaManualSegmentationToSurfaceFilter.h"

#include "RenderTestData.h"
#include "tarvicProgramRunner.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using rendertest::AddNode;

// Draws a scene in the four windows of a shown widget and judges it by the pixels of grabbed
// frames. The fixture connects the widget to a storage; a test adds its nodes first, then
// Initialize fits the views to them and waits until no window has a redraw pending. Frame grabs
// and saves a window's picture, and ColourAt finds the pixel of a world point through that
// window's renderer. After a later change of visibility or cross position, WaitForRedraws has to
// come before the next Frame.
class DrawingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A skip or a fatal failure in SetUp keeps the test body from running, so the tests can rely
    // on a shown widget.
    if (!QorvaRenderWindow::IsOpenGLAvailable())
    {
      GTEST_SKIP() << "no OpenGL display (run under xvfb-run)";
    }
    // QImage::save does not create folders, so this must exist before the first Frame. The path is
    // relative to the working directory.
    QDir().mkpath(QStringLiteral("render-snapshots"));
    widget.resize(1000, 800);
    widget.SetDataStorage(storage);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  }

  void Initialize()
  {
    orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(storage);
    WaitForRedraws();
  }

  /** Lets the event loop draw what the windows were asked to redraw. */
  void WaitForRedraws()
  {
    // qWaitFor runs the event loop until the lambda returns true or its time is up; one window
    // with a pending update is enough to keep it waiting.
    ASSERT_TRUE(QTest::qWaitFor([this]() {
      for (const char * name : { "axial", "sagittal", "coronal", "3d" })
      {
        if (widget.GetRenderWindow(QString::fromLatin1(name))->IsUpdatePending())
        {
          return false;
        }
      }
      return true;
    }));
  }

  QImage Frame(const char * name, const QString & snapshot)
  {
    QImage frame = widget.GetRenderWindow(QString::fromLatin1(name))->GrabFrame();
    // The snapshot comes first in the file name: "synthetic" and "axial" give synthetic-axial.png.
    // A second grab under the same pair replaces the first file.
    frame.save(QStringLiteral("render-snapshots/%1-%2.png").arg(snapshot, QString::fromLatin1(name)));
    return frame;
  }

  /** The frame's colour near where a world point is drawn in a window: 4 pixels right and down,
   *  off the crosshair lines through it. */
  QColor ColourAt(const QImage & frame, const char * name, const orva::Point3D & world)
  {
    double x = 0.0;
    double y = 0.0;
    // The display position is used directly as a frame pixel, so the point must be drawn at least
    // 4 pixels inside the right and lower edges.
    widget.GetRenderWindow(QString::fromLatin1(name))->GetRenderer()->WorldToDisplay(world, x, y);
    return frame.pixelColor(qRound(x) + 4, qRound(y) + 4);
  }

  static bool Grey(const QColor & colour, int minimum, int maximum)
  {
    // Neighbouring channels may differ by up to 11, and red alone stands for the brightness: (210,
    // 205, 200) is grey within 200 to 255.
    return std::abs(colour.red() - colour.green()) < 12 && std::abs(colour.green() - colour.blue()) < 12 &&
           colour.red() >= minimum && colour.red() <= maximum;
  }

  // The margin over green rejects every grey, however bright: (120, 70, 70) passes, since 120 >
  // 110, but (200, 200, 200) does not. Blue is not looked at.
  static bool Reddish(const QColor & colour) { return colour.red() > colour.green() + 40 && colour.red() > 80; }

  static int LitPixels(const QImage & frame)
  {
    int lit = 0;
    for (int y = 0; y < frame.height(); y += 2)
    {
      for (int x = 0; x < frame.width(); x += 2)
      {
        // Only every second pixel in both directions is sampled, so a count of 1000 stands for
        // roughly 4000 lit pixels.
        lit += qGray(frame.pixel(x, y)) > 40 ? 1 : 0;
      }
    }
    return lit;
  }

  // Declared before the widget and therefore destroyed after it, so the storage outlives the
  // windows that show it.
  orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  QorvaStdMultiWidget widget;
};

TEST_F(DrawingTest, SlicesInGreyAMaskInColourAndASurfaceIn3D)
{
  const unsigned int sizes[3] = { 41, 41, 41 };
  const double spacing[3] = { 1.0, 1.0, 1.0 };
  // With the x and y axes reversed, index 20 lies at 20 - 20 = 0 and in z at -20 + 20 = 0: the
  // middle voxel is the world origin.
  const double origin[3] = { 20.0, 20.0, -20.0 };
  const orva::Matrix3D lps = rendertest::Diagonal(-1.0, -1.0, 1.0);
  orva::Image::Pointer image = rendertest::MakeImage<short>(
    orva::PixelType::ComponentType::SHORT, sizes, spacing, origin, lps, [](unsigned int x, unsigned int y, unsigned int z) {
      // The radius is 12 voxels (144 is its square). The ramp reaches 5 * 40 = 200 at most, so the
      // ball is the brightest part of the image.
      const double r2 = (x - 20.0) * (x - 20.0) + (y - 20.0) * (y - 20.0) + (z - 20.0) * (z - 20.0);
      return static_cast<short>(r2 < 144.0 ? 1000 : 5 * x); // a ball in a ramp: grey, not labels
    });
  // The mask covers index x > 30: world x < -10 (the patient's right, the window's left).
  orva::Image::Pointer mask = rendertest::MakeImage<unsigned char>(orva::PixelType::ComponentType::UCHAR, sizes, spacing,
                                                                   origin, lps,
                                                                   [](unsigned int x, unsigned int, unsigned int) {
                                                                     return static_cast<unsigned char>(x > 30 ? 1 : 0);
                                                                   });
  orva::DataNode::Pointer imageNode = AddNode(storage, "image", image);
  AddNode(storage, "mask", mask);
  AddNode(storage, "ball", rendertest::MakeBall(0.0, 0.0, 0.0, 8.0));
  Initialize();

  orva::Point3D centre = image->GetGeometry(0)->GetCenterInWorld();
  // Starts from the centre to keep its z, so the point lies on the axial slice shown. World (-15,
  // 12) is index (35, 8): inside the mask and outside the ball.
  orva::Point3D inMask = centre;
  inMask[0] = -15.0;
  inMask[1] = 12.0;
  const QImage axial = Frame("axial", "synthetic");
  EXPECT_TRUE(Grey(ColourAt(axial, "axial", centre), 200, 255)) << ColourAt(axial, "axial", centre).name().toStdString();
  EXPECT_TRUE(Reddish(ColourAt(axial, "axial", inMask))) << ColourAt(axial, "axial", inMask).name().toStdString();
  EXPECT_EQ(qGray(axial.pixel(2, 20)), 0); // left of the data: background

  // The mask lies on the patient's right: the left of axial and coronal views.
  double maskX = 0.0;
  double centreX = 0.0;
  double y = 0.0;
  widget.GetRenderWindow("axial")->GetRenderer()->WorldToDisplay(inMask, maskX, y);
  widget.GetRenderWindow("axial")->GetRenderer()->WorldToDisplay(centre, centreX, y);
  EXPECT_LT(maskX, centreX);

  // The views are not fitted again, so the centre is still drawn at the same pixel. The mask does
  // not reach index 20, which leaves the background there.
  imageNode->SetVisibility(false);
  WaitForRedraws();
  const QImage hidden = Frame("axial", "synthetic-hidden");
  EXPECT_LT(qGray(ColourAt(hidden, "axial", centre).rgb()), 30);

  // The image is already hidden, so these lit pixels do not depend on its slices.
  const QImage threeD = Frame("3d", "synthetic");
  EXPECT_GT(LitPixels(threeD), 1000);
}

TEST_F(DrawingTest, RealCtWithAFemurMaskAndItsSurface)
{
  const std::filesystem::path folder = tarvic::testing::SharedDataDir() / "totalsegmentator" / "v2022_full_ct";
  if (!std::filesystem::exists(folder / "example_ct.nii.gz"))
  {
    GTEST_SKIP() << "no shared data";
  }
  orva::DataNode::Pointer ctNode = orva::IOUtil::Load((folder / "example_ct.nii.gz").string(), *storage)->ElementAt(0);
  orva::DataNode::Pointer maskNode = orva::IOUtil::Load((folder / "seg_femur_left.nii.gz").string(), *storage)->ElementAt(0);
  auto * ct = dynamic_cast<orva::Image *>(ctNode->GetData());
  auto * mask = dynamic_cast<orva::Image *>(maskNode->GetData());
  // The casts give null for data that is not an image; stop here, before either pointer is used.
  ASSERT_TRUE(ct && mask);
  auto filter = orva::ManualSegmentationToSurfaceFilter::New();
  filter->SetInput(mask);
  filter->SetSmooth(true);
  // The filter has to run before its output is added to the storage and saved.
  filter->Update();
  orva::DataNode::Pointer surfaceNode = AddNode(storage, "femur surface", filter->GetOutput());
  orva::IOUtil::Save(filter->GetOutput(), "render-snapshots/seg_femur_left_surface.stl"); // for a look in the workbench
  surfaceNode->SetColor(0.9f, 0.85f, 0.6f);
  Initialize();

  // The brightest CT voxel of the mask near the mask's centre: bone, inside the femur.
  double sum[3] = { 0, 0, 0 };
  // Sums the indices of the mask voxels; divided by the count they give the centre in voxel units,
  // not in mm.
  double count = 0;
  for (unsigned int z = 0; z < mask->GetDimension(2); ++z)
    for (unsigned int y = 0; y < mask->GetDimension(1); ++y)
      for (unsigned int x = 0; x < mask->GetDimension(0); ++x)
        if (mask->GetPixelValue(x, y, z) > 0.5)
        {
          sum[0] += x, sum[1] += y, sum[2] += z, count += 1;
        }
  // The count is the divisor in the search below, so an empty mask must end the test here.
  ASSERT_GT(count, 0);
  // Lower than any CT value, so the first voxel that qualifies is taken whatever its value.
  double best = -1e9;
  orva::Point3D bone;
  for (unsigned int z = 0; z < mask->GetDimension(2); ++z)
    for (unsigned int y = 0; y < mask->GetDimension(1); ++y)
      for (unsigned int x = 0; x < mask->GetDimension(0); ++x)
      {
        // The distance is in voxels too. Mask and CT are read at the same index, which relies on
        // both having the same grid.
        const double d = std::hypot(x - sum[0] / count, y - sum[1] / count, z - sum[2] / count);
        if (mask->GetPixelValue(x, y, z) > 0.5 && d < 5.0 && ct->GetPixelValue(x, y, z) > best)
        {
          best = ct->GetPixelValue(x, y, z);
          orva::Point3D index;
          index[0] = x;
          index[1] = y;
          index[2] = z;
          mask->GetGeometry(0)->IndexToWorld(index, bone);
        }
      }
  // Moves the slices to the chosen voxel; the colour checks below need the axial slice to show it.
  widget.MoveCrossToPosition(bone);
  WaitForRedraws();

  for (const char * name : { "axial", "sagittal", "coronal", "3d" })
  {
    Frame(name, "femur");
  }
  const QImage axial = Frame("axial", "femur");
  EXPECT_TRUE(Reddish(ColourAt(axial, "axial", bone))) << ColourAt(axial, "axial", bone).name().toStdString();
  // Hides both overlays, so the same pixel that was red must now show the bright CT bone as grey.
  maskNode->SetVisibility(false);
  surfaceNode->SetVisibility(false);
  WaitForRedraws();
  const QImage bare = Frame("axial", "femur-ct");
  EXPECT_TRUE(Grey(ColourAt(bare, "axial", bone), 150, 255)) << ColourAt(bare, "axial", bone).name().toStdString();
  EXPECT_GT(LitPixels(Frame("3d", "femur-ct")), 1000);
}

} // namespace
