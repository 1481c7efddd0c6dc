// Drawing with OpenGL (under Xvfb): a tetrahedral femur in each representation and as a volume
// with each volume renderer, and a surface's material and toon shader, in a window of its own
// storage. Frames go to render-snapshots/ in the test's folder.
#include "QorvaRenderWindow.h"
#include "orvaProperties.h"
#include "orvaUnstructuredGrid.h"

#include "RenderTestData.h"
#include "tarvicGridFixture.h"

#include <vtkUnstructuredGrid.h>

#include <QDir>
#include <QHash>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

namespace
{

using rendertest::AddNode;

/** What a frame shows: lit pixels, how many of them are bluish or reddish, and the share of them
 *  that the six commonest colours cover (near 1 for flat bands, small for smooth shading). */
struct Census
{
  int lit = 0;
  int bluish = 0;
  int reddish = 0;
  double commonest = 0.0;
};

Census Count(const QImage & frame)
{
  Census census;
  QHash<QRgb, int> colours;
  for (int y = 0; y < frame.height(); y += 2)
  {
    for (int x = 0; x < frame.width(); x += 2)
    {
      const QColor c = frame.pixelColor(x, y);
      if (qGray(c.rgb()) <= 12)
      {
        continue;
      }
      ++census.lit;
      census.bluish += c.blue() > c.red() + 40 ? 1 : 0;
      census.reddish += c.red() > c.blue() + 40 ? 1 : 0;
      ++colours[c.rgb()];
    }
  }
  QList<int> counts = colours.values();
  std::sort(counts.begin(), counts.end(), std::greater<int>());
  const int top = std::accumulate(counts.begin(), counts.begin() + std::min(6, int(counts.size())), 0);
  census.commonest = census.lit > 0 ? static_cast<double>(top) / census.lit : 0.0;
  return census;
}

/** How many pixels of two frames of one size differ clearly. */
int Differing(const QImage & a, const QImage & b)
{
  int differing = 0;
  for (int y = 0; y < a.height(); y += 2)
  {
    for (int x = 0; x < a.width(); x += 2)
    {
      differing += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 30 ? 1 : 0;
    }
  }
  return differing;
}

class MaterialAndGridDrawing : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!QorvaRenderWindow::IsOpenGLAvailable())
    {
      GTEST_SKIP() << "no OpenGL display (run under xvfb-run)";
    }
    QDir().mkpath(QStringLiteral("render-snapshots"));
    window.resize(500, 400);
    window.GetRenderer()->SetMapperID(orva::IRenderWindow::Standard3D);
    window.GetRenderer()->SetDataStorage(storage);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QImage Frame(const QString & name)
  {
    QImage frame = window.GrabFrame();
    frame.save(QStringLiteral("render-snapshots/%1.png").arg(name));
    return frame;
  }

  orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  QorvaRenderWindow window;
};

TEST_F(MaterialAndGridDrawing, ATetrahedralFemurInEachRepresentationAndAsAVolume)
{
  vtkSmartPointer<vtkUnstructuredGrid> tetrahedra = tarvic::testing::FemurTetrahedra();
  if (!tetrahedra)
  {
    tetrahedra = tarvic::testing::TetrahedralBall();
  }
  auto grid = orva::UnstructuredGrid::New();
  grid->SetVtkUnstructuredGrid(tetrahedra);
  orva::DataNode::Pointer node = AddNode(storage, "femur grid", grid);
  window.SetFitToOwnData(true);
  auto * representation = dynamic_cast<orva::EnumerationProperty *>(node->GetProperty("grid representation"));
  ASSERT_TRUE(representation);

  // The surface, coloured by the distance from the centre: blue near it, red far from it.
  const QImage surfaceFrame = Frame("grid-surface");
  const Census surface = Count(surfaceFrame);
  EXPECT_GT(surface.lit, 2000);
  EXPECT_GT(surface.bluish, 50);
  EXPECT_GT(surface.reddish, 50);

  // The wireframe's lines leave dark gaps in the surface; points leave more.
  representation->SetValue("Wireframe");
  const QImage wireframeFrame = Frame("grid-wireframe");
  representation->SetValue("Points");
  const QImage pointsFrame = Frame("grid-points");
  EXPECT_GT(Differing(surfaceFrame, wireframeFrame), surface.lit / 10);
  EXPECT_GT(Differing(surfaceFrame, pointsFrame), surface.lit / 4);
  EXPECT_LT(Count(pointsFrame).lit, surface.lit);

  // Without scalar colouring: the node's colour.
  representation->SetValue("Surface");
  node->SetBoolProperty("scalar visibility", false);
  node->SetColor(0.9f, 0.8f, 0.2f);
  const Census plain = Count(Frame("grid-plain"));
  EXPECT_EQ(plain.bluish, 0);

  node->SetBoolProperty("volumerendering", true);
  auto * mapper = dynamic_cast<orva::EnumerationProperty *>(node->GetProperty("volumerendering.mapper"));
  for (const char * name : { "Projected Tetrahedra", "Ray Cast", "ZSweep" })
  {
    mapper->SetValue(name);
    const Census volume = Count(Frame(QStringLiteral("grid-volume-%1").arg(QString(name).replace(' ', '-'))));
    EXPECT_GT(volume.lit, 1000) << name;
    EXPECT_GT(volume.reddish, 50) << name; // the far, opaque end of the transfer function
  }
}

TEST_F(MaterialAndGridDrawing, ASurfacesMaterialAndTheToonShader)
{
  orva::DataNode::Pointer node = AddNode(storage, "ball", rendertest::MakeBall(0, 0, 0, 10));
  window.SetFitToOwnData(true);
  node->SetColor(0.9f, 0.1f, 0.1f);
  const Census red = Count(Frame("material-red"));
  EXPECT_GT(red.reddish, red.lit / 2);

  // Green diffuse light on a red surface: dark where only the diffuse part would light it.
  auto * diffuse = dynamic_cast<orva::ColorProperty *>(node->GetProperty("material.diffuseColor"));
  diffuse->SetValue(orva::ColorProperty::MakeColor(0.0f, 1.0f, 1.0f));
  const Census tinted = Count(Frame("material-tinted"));
  EXPECT_LT(tinted.reddish, red.reddish / 2);
  diffuse->SetValue(orva::ColorProperty::MakeColor(1.0f, 1.0f, 1.0f));

  // The toon shader leaves a few flat bands of colour where the smooth shading had many.
  dynamic_cast<orva::EnumerationProperty *>(node->GetProperty("shader"))->SetValue("toon");
  const Census toon = Count(Frame("material-toon"));
  EXPECT_GT(toon.lit, red.lit / 2);
  EXPECT_GT(toon.commonest, 0.8);
  EXPECT_LT(red.commonest, 0.3);
}

} // namespace
