// A generated vessel tree drawn with OpenGL (run under Xvfb) in the four windows: labelled tubes
// in their colours, a selected path in the activation colour, centre lines on request, outlines on
// the slices. The frames are written to tubegraph-snapshots/ in the test's folder.
#include "QorvaStdMultiWidget.h"
#include "orvaRenderingManager.h"
#include "orvaStandaloneDataStorage.h"
#include "orvaTubeGraphProperty.h"
#include "orvaTubeGraphVtkMapper3D.h"
#include "tarvicVesselTree.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

using orva::TubeGraphProperty;
using Tube = orva::TubeGraph::TubeDescriptorType;

/** Pixels (every second row and column) near a colour. */
int PixelsLike(const QImage & frame, const QColor & colour)
{
  int count = 0;
  for (int y = 0; y < frame.height(); y += 2)
  {
    for (int x = 0; x < frame.width(); x += 2)
    {
      const QColor c = frame.pixelColor(x, y);
      const int hue = c.hsvHue();
      count += c.saturation() > 120 && c.value() > 60 && hue >= 0 && std::abs(hue - colour.hsvHue()) < 12 ? 1 : 0;
    }
  }
  return count;
}

QColor Orange()
{
  return QColor(255, 140, 0);
}

QColor Cyan()
{
  return QColor(0, 200, 200);
}

class TubeGraphDrawingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!QorvaRenderWindow::IsOpenGLAvailable())
    {
      GTEST_SKIP() << "no OpenGL display (run under xvfb-run)";
    }
    QDir().mkpath(QStringLiteral("tubegraph-snapshots"));
    widget.resize(1000, 800);
    widget.SetDataStorage(storage);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  }

  QImage Frame(const char * name, const QString & snapshot)
  {
    QImage frame = widget.GetRenderWindow(QString::fromLatin1(name))->GrabFrame();
    frame.save(QStringLiteral("tubegraph-snapshots/%1-%2.png").arg(snapshot, QString::fromLatin1(name)));
    return frame;
  }

  orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  QorvaStdMultiWidget widget;
};

TEST_F(TubeGraphDrawingTest, VesselTreeInItsLabelColoursWithASelectedPath)
{
  orva::TubeGraph::Pointer tree = tarvic::testing::MakeVesselTree();
  TubeGraphProperty::Pointer property = TubeGraphProperty::New();
  auto group = std::make_unique<TubeGraphProperty::LabelGroup>("Vessel Type");
  TubeGraphProperty::Label * artery = group->AddLabel("Artery", TubeGraphProperty::MakeColor(255, 140, 0));
  TubeGraphProperty::Label * portal = group->AddLabel("Portal Vein", TubeGraphProperty::MakeColor(0, 200, 200));
  property->AddLabelGroup(std::move(group), 0);
  TubeGraphProperty::LabelGroup * vessels = property->GetLabelGroupByName("Vessel Type");
  tree->SetProperty(TubeGraphProperty::Key, property);

  // One side of the first branching orange, the other cyan (hues the windows' red, green and blue
  // frames do not have); a path from a leaf to the root selected.
  const std::vector<orva::TubeGraph::VertexDescriptorType> sides = tree->GetAdjacentVertices(1);
  ASSERT_EQ(sides.size(), 3u);
  for (const Tube & tube : tree->GetPeripheryOfTube(Tube(1, sides[1])))
  {
    property->SetLabelOfTube(tube, vessels, artery);
  }
  for (const Tube & tube : tree->GetPeripheryOfTube(Tube(1, sides[2])))
  {
    property->SetLabelOfTube(tube, vessels, portal);
  }
  const orva::TubeGraph::VertexDescriptorType leaf = tree->GetVertexIds().back();
  const Tube leafTube(tree->GetAdjacentVertices(leaf).front(), leaf);
  property->SetTubesActive(tree->GetPathBetweenTubes(leafTube, tree->GetRootTube()));

  orva::DataNode::Pointer node = orva::DataNode::New();
  node->SetName("vessel tree");
  node->SetData(tree);
  storage->Add(node);
  orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(storage);

  const QImage tubes = Frame("3d", "vessel-tree");
  EXPECT_GT(PixelsLike(tubes, Orange()), 500);
  EXPECT_GT(PixelsLike(tubes, Cyan()), 150);
  EXPECT_GT(PixelsLike(tubes, Qt::magenta), 50);

  // Hidden labels take their tubes out of the next frame.
  property->SetLabelVisibility(artery, false);
  const QImage withoutArteries = Frame("3d", "vessel-tree-arteries-hidden");
  EXPECT_LT(PixelsLike(withoutArteries, Orange()), 10);
  EXPECT_GE(PixelsLike(withoutArteries, Cyan()), PixelsLike(tubes, Cyan())); // nothing in front of them now

  // Centre lines are thinner than the tubes around them (the selected path runs along the thick trunk).
  property->SetLabelVisibility(artery, true);
  node->SetBoolProperty(orva::TubeGraphVtkMapper3D::DrawTubesKey, false);
  const QImage lines = Frame("3d", "vessel-tree-lines");
  EXPECT_GT(PixelsLike(lines, Cyan()), 50);
  EXPECT_GT(PixelsLike(lines, Qt::magenta), 20);
  EXPECT_LT(PixelsLike(lines, Qt::magenta), PixelsLike(tubes, Qt::magenta) / 2);

  // The slices show where the tubes cross them.
  int outlined = 0;
  for (const char * name : { "axial", "sagittal", "coronal" })
  {
    const QImage slice = Frame(name, "vessel-tree");
    outlined += PixelsLike(slice, Orange()) + PixelsLike(slice, Cyan()) + PixelsLike(slice, Qt::magenta);
  }
  EXPECT_GT(outlined, 20);
}

} // namespace
