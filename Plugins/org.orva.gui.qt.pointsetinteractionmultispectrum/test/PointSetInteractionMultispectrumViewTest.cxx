// The spectrum view in a running workbench with the render windows and generated multi-channel
// images: its point node, points set by Shift and a click and listed, the selection's effect on
// the warning and the button, the curves' titles, colours, style and values, points outside an
// image, images it cannot read, the message boxes, and a second plot replacing the first.
#include "MultispectralImageFixture.h"
#include "SpectrumSampling.h"

#include "orvaDialogRecorder.h"
#include "orvaRenderWindowTesting.h"
#include "orvaScreenshotTesting.h"
#include "orvaViewTesting.h"
#include "tarvicWorkbenchTesting.h"

#include "QorvaAbstractView.h"
#include "QorvaPointListWidget.h"
#include "orvaNodePredicateProperty.h"
#include "orvaPointSet.h"
#include "orvaStringProperty.h"
#include "orvaSurface.h"
#include "orvaWorkbenchUtil.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvShell.h"

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_symbol.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

using tarvic::testing::ProcessEvents;

// Spelled out rather than taken from the view class, so that a change of the id there shows up
// here as a failure.
const QString ViewId = QStringLiteral("org.orva.views.pointsetinteractionmultispectrum");
const char * PointNodeName = "points for displaying reflectance.";

/** One curve as the plot holds it. */
struct Curve
{
  QString title;
  QColor colour;
  std::vector<double> values; // y of the samples, whose x must be 0, 1, 2 ...
};

// Reads the curves back in the order they were attached, which itemList keeps for items of equal
// z. The tests rely on this when they compare curves by index.
std::vector<Curve> Curves(const QwtPlot * plot)
{
  std::vector<Curve> curves;
  for (const QwtPlotItem * item : plot->itemList(QwtPlotItem::Rtti_PlotCurve))
  {
    // The static cast is valid because itemList was asked for curves only.
    const auto * curve = static_cast<const QwtPlotCurve *>(item);
    Curve seen{ curve->title().text(), curve->pen().color(), {} };
    for (size_t i = 0; i < curve->dataSize(); ++i)
    {
      EXPECT_EQ(curve->sample(i).x(), static_cast<double>(i));
      seen.values.push_back(curve->sample(i).y());
    }
    curves.push_back(seen);
  }
  return curves;
}

// The expected curve of pixel (x, y), from the same formula that filled the image. Values are
// rounded to whole numbers between 300 and 1423, so they pass through unsigned short and back to
// double unchanged and can be compared exactly. Pixel (6, 20), channel 0, seed 0 gives 600 + 300
// sin(0.9) + 240, rounded to 1075.
std::vector<double> Spectrum(unsigned int x, unsigned int y, int seed)
{
  std::vector<double> values;
  for (unsigned int c = 0; c < spectrumtest::Channels; ++c)
  {
    values.push_back(spectrumtest::Value(x, y, c, seed));
  }
  return values;
}

// Runs each test body inside a live workbench. Run opens the view, collects its widgets and point
// set in a Scene and hands that to the body; AddNode and Storage then change the data that the
// view works on, and Warnings reads back what it logged. The test framework builds a new fixture
// for each test, so each has its own framework run.
class SpectrumView : public ::testing::Test
{
protected:
  struct Scene
  {
    sylv::IWorkbenchPage::Pointer page;
    QorvaAbstractView * view = nullptr;
    QWidget * window = nullptr;
    QLabel * warning = nullptr;
    QPushButton * plot = nullptr;
    QorvaPointListWidget * pointList = nullptr;
    // Not owned: the node in the data storage keeps the point set alive, also after the view has
    // closed.
    orva::PointSet * points = nullptr;

    /** The plots the view shows (one at most). */
    QList<QwtPlot *> Plots() const { return window->findChildren<QwtPlot *>(); }
    // Gives null when the window is not a QorvaRenderWindow; the tests use the result unchecked,
    // so the name has to be one the editor knows.
    QorvaRenderWindow * Window(const QString & name) const
    {
      return dynamic_cast<QorvaRenderWindow *>(view->GetRenderWindowPart()->GetRenderWindow(name));
    }
  };

  /** The view beside the render windows. */
  void Run(const std::function<void(Scene &)> & body)
  {
    tarvic::testing::DataManagerAdvisor advisor;
    tarvic::testing::RunWorkbench(advisor, [&body](sylv::IWorkbench * workbench) {
      Scene scene;
      scene.page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
      scene.view = dynamic_cast<QorvaAbstractView *>(scene.page->ShowView(ViewId).GetPointer());
      // The assertions in this lambda return from the lambda only; when one fails, the body is not
      // run and no null pointer reaches it.
      ASSERT_TRUE(scene.view);
      ASSERT_TRUE(scene.view->GetRenderWindowPart());
      // The search starts at the whole window's control, so the view's widgets are found by type
      // and object name without access to its private members.
      scene.window = workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl();
      scene.warning = scene.window->findChild<QLabel *>("labelWarning");
      scene.plot = scene.window->findChild<QPushButton *>("buttonPerformImageProcessing");
      scene.pointList = scene.window->findChild<QorvaPointListWidget *>();
      ASSERT_TRUE(scene.warning && scene.plot && scene.pointList);
      // Finding the node by name also shows that opening the view was enough to put the point set
      // into the storage.
      orva::DataNode * node = Storage()->GetNamedNode(PointNodeName);
      ASSERT_TRUE(node);
      scene.points = dynamic_cast<orva::PointSet *>(node->GetData());
      ASSERT_TRUE(scene.points);
      body(scene);
    });
  }

  static orva::DataStorage * Storage() { return orva::WorkbenchUtil::GetActiveDataStorage(); }

  static orva::DataNode::Pointer AddNode(orva::BaseData * data, const char * name)
  {
    orva::DataNode::Pointer node = orva::DataNode::New();
    node->SetData(data);
    // Without a name the property stays unset, and the titles of that image's curves begin with "
    // point ".
    if (name != nullptr)
    {
      node->SetName(name);
    }
    Storage()->Add(node);
    return node;
  }

  /** What the view warned of, in order. */
  QStringList Warnings() const
  {
    return run.Log().TextsFrom(QStringLiteral("PointSetInteractionMultispectrum::"), lumlog::Warning);
  }

  tarvic::testing::FrameworkRun run{ tarvic::testing::ViewPlugins(
    { "org.orva.gui.qt.stdmultiwidgeteditor", "org.orva.gui.qt.pointsetinteractionmultispectrum" }) };
};

// The view's destructor drops only its own reference to the point set, so node and data must be
// the same objects before and after closing.
TEST_F(SpectrumView, ItsPointNodeIsAHelperOnTopThatStaysAfterTheViewCloses)
{
  Run([](Scene & scene) {
    // A query for all nodes of that name, since GetNamedNode would hide a second one.
    orva::DataStorage::SetOfObjects::ConstPointer named = Storage()->GetSubset(
      orva::NodePredicateProperty::New("name", orva::StringProperty::New(PointNodeName)));
    ASSERT_EQ(named->Size(), 1u);
    orva::DataNode * node = named->front();
    bool helper = false;
    int layer = 0;
    EXPECT_TRUE(node->GetBoolProperty("helper object", helper) && helper);
    EXPECT_TRUE(node->GetIntProperty("layer", layer));
    EXPECT_EQ(layer, 1024);
    EXPECT_TRUE(Storage()->GetSources(node)->empty());
    EXPECT_EQ(scene.pointList->GetPointSetNode(), node);

    scene.page->HideView(scene.page->FindView(ViewId));
    // Gives pending events their turn, so that the checks below see the state after the view has
    // closed.
    ProcessEvents();
    EXPECT_EQ(Storage()->GetNamedNode(PointNodeName), node);
    EXPECT_EQ(node->GetData(), scene.points);
  });
}

// One long run whose stages build on each other: a click without points, two points set in
// different ways, four curves from two images, then selections that include a surface. The later
// stages need the points and the plot left by the earlier ones, so their order matters.
TEST_F(SpectrumView, CurvesPerImageAndPointTitledColouredAndValuedInOrder)
{
  Run([this](Scene & scene) {
    // Until the first selection the warning shows and the button works.
    EXPECT_FALSE(scene.warning->isHidden());
    EXPECT_TRUE(scene.plot->isEnabled());
    orva::DataNode::Pointer bandsA = AddNode(spectrumtest::MakeImage(0), "bands A");
    // Another seed gives other spectra, so a curve read from the wrong image would show in its
    // values.
    orva::DataNode::Pointer unnamed = AddNode(spectrumtest::MakeImage(2), nullptr);
    orva::DataNode::Pointer surface = AddNode(orva::Surface::New(), "a surface");
    // Fits the render windows to the new images; this has to come before a world point is turned
    // into a display position for the click.
    orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(Storage());
    ProcessEvents();

    // Without points "Plot" asks for some.
    tarvic::testing::SelectInDataManager(scene.window, { bandsA });
    EXPECT_TRUE(scene.warning->isHidden());
    EXPECT_TRUE(scene.plot->isEnabled());
    {
      tarvic::testing::DialogRecorder dialogs;
      scene.plot->click();
      ASSERT_EQ(dialogs.Dialogs().size(), 1);
      EXPECT_EQ(dialogs.Dialogs()[0].title, "Reflectance display functionality");
      EXPECT_EQ(dialogs.Dialogs()[0].text, "Please set some points inside the image first.\n"
                                           "(hold Shift key and click left mouse button inside the image.)");
      EXPECT_EQ(dialogs.Dialogs()[0].icon, QMessageBox::Information);
      EXPECT_EQ(dialogs.Dialogs()[0].buttons, QMessageBox::Ok);
      // The check for points comes before the plot is created, so the message leaves no empty plot
      // behind.
      EXPECT_TRUE(scene.Plots().isEmpty());
    }

    // The first point by Shift and a click on pixel (6, 20) in the axial window, the second set
    // directly (on pixel (31, 4), lying off the image's plane).
    QorvaRenderWindow * axial = scene.Window("axial");
    // Pixel (6, 20) has its centre at world (10 + 0.5 * 6, -5 + 2 * 20) = (13, 35).
    const QPoint at = tarvic::testing::DisplayPosition(axial, spectrumtest::World(6, 20));
    tarvic::testing::Click(axial, at, Qt::ShiftModifier);
    ASSERT_EQ(scene.points->GetSize(0), 1);
    orva::Point3D clicked = scene.points->GetPoint(0, 0);
    // The tolerances are half a pixel, 0.25 across and 1.0 down for spacings of 0.5 and 2. Within
    // them the clicked point rounds to index (6, 20), which the expected spectra below depend on.
    ASSERT_LT(std::abs(clicked[0] - spectrumtest::World(6, 20)[0]), 0.25) << "clicked off the pixel";
    ASSERT_LT(std::abs(clicked[1] - spectrumtest::World(6, 20)[1]), 1.0) << "clicked off the pixel";
    // Index (31.4, 3.6) is world (25.7, 2.2) and rounds to pixel (31, 4). The third coordinate of
    // 3 must make no difference to the values, as the lookup uses the first two components only.
    orva::Point3D second = spectrumtest::World(31.4, 3.6);
    second[2] = 3.0;
    scene.points->InsertPoint(second, 0);
    auto * rows = scene.pointList->findChild<QListWidget *>("pointList");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->count(), 2);
    EXPECT_EQ(rows->item(1)->text(), "1: (25.70, 2.20, 3.00)");

    // Two images and two points: four curves, image by image, point by point.
    tarvic::testing::SelectInDataManager(scene.window, { bandsA, unnamed });
    scene.plot->click();
    ASSERT_EQ(scene.Plots().size(), 1);
    const QwtPlot * plot = scene.Plots().front();
    EXPECT_EQ(plot->title().text(), "Multispectral Reflectance");
    EXPECT_EQ(plot->canvasBackground(), QBrush(Qt::white, Qt::SolidPattern));
    EXPECT_TRUE(plot->axisAutoScale(QwtPlot::xBottom));
    EXPECT_TRUE(plot->axisAutoScale(QwtPlot::yLeft));
    EXPECT_TRUE(qobject_cast<const QwtLegend *>(plot->legend()));
    EXPECT_EQ(plot->itemList(QwtPlotItem::Rtti_PlotGrid).size(), 1);
    const std::vector<Curve> curves = Curves(plot);
    ASSERT_EQ(curves.size(), 4u);
    // The colour number runs on from the first image to the second. Curve 2 has red (200 + 82) %
    // 255 = 27, green 178 and blue 74; curve 3 has red 323 % 255 = 68, green 267 % 255 = 12 and
    // blue 111.
    const struct
    {
      const char * title;
      QColor colour;
      std::vector<double> values;
    } expected[] = { { "bands A point 0", QColor(200, 0, 0), Spectrum(6, 20, 0) },
                     { "bands A point 1", QColor(241, 89, 37), Spectrum(31, 4, 0) },
                     { " point 0", QColor(27, 178, 74), Spectrum(6, 20, 2) },
                     { " point 1", QColor(68, 12, 111), Spectrum(31, 4, 2) } };
    // The assertion on four curves above keeps this index within the four expected entries.
    for (std::size_t i = 0; i < curves.size(); ++i)
    {
      SCOPED_TRACE(expected[i].title);
      EXPECT_EQ(curves[i].title, expected[i].title);
      EXPECT_EQ(curves[i].colour, expected[i].colour);
      EXPECT_EQ(curves[i].values, expected[i].values);
    }
    // One curve stands for all, since only the pen colour depends on the curve number.
    const auto * first = static_cast<const QwtPlotCurve *>(plot->itemList(QwtPlotItem::Rtti_PlotCurve).front());
    EXPECT_EQ(first->pen().width(), 4);
    EXPECT_EQ(first->pen().style(), Qt::SolidLine);
    EXPECT_TRUE(first->testRenderHint(QwtPlotItem::RenderAntialiased));
    ASSERT_TRUE(first->symbol());
    EXPECT_EQ(first->symbol()->style(), QwtSymbol::Ellipse);
    EXPECT_EQ(first->symbol()->size(), QSize(10, 10));
    EXPECT_EQ(first->symbol()->brush(), QBrush(Qt::yellow, Qt::SolidPattern));
    EXPECT_EQ(first->symbol()->pen(), QPen(QBrush(Qt::black), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The second point's distance from the image plane does not count as lying outside, so no
    // warning is due.
    EXPECT_TRUE(Warnings().isEmpty());
    tarvic::testing::SaveScreenshot(scene.window, "PointSetInteractionMultispectrum-curves");

    // A surface first: nothing happens; a surface after an image is passed over.
    tarvic::testing::SelectInDataManager(scene.window, { surface, bandsA });
    EXPECT_TRUE(scene.warning->isHidden());
    // The button is enabled because the selection contains an image, but DoImageProcessing looks
    // at the first node, finds a surface and returns before the old plot is deleted. The same
    // pointer below shows that the plot was not rebuilt.
    scene.plot->click();
    ASSERT_EQ(scene.Plots().size(), 1);
    EXPECT_EQ(scene.Plots().front(), plot);
    tarvic::testing::SelectInDataManager(scene.window, { surface });
    EXPECT_FALSE(scene.warning->isHidden());
    EXPECT_FALSE(scene.plot->isEnabled());
    tarvic::testing::SelectInDataManager(scene.window, { bandsA, surface });
    // Now the image comes first, so the plot is rebuilt and the surface is skipped in the loop.
    // The old plot is deleted here and `plot` must not be used any more, which is why the plot is
    // looked up again below.
    scene.plot->click();
    ASSERT_EQ(scene.Plots().size(), 1) << "a second plot must replace the first";
    // One image with two points gives two curves.
    EXPECT_EQ(Curves(scene.Plots().front()).size(), 2u);
  });
}

// Three images and three points: the two flat images each lose point 1 and the volume yields
// nothing, which leaves 2 + 0 + 2 = 4 curves.
TEST_F(SpectrumView, PointsOutsideAnImageAndVolumesAreLeftOutWithAWarning)
{
  Run([this](Scene & scene) {
    orva::DataNode::Pointer small = AddNode(spectrumtest::MakeImage(0), "small");
    // Three slices make this a 3-D image, which the conversion to a 2-D vector image refuses with
    // an exception; PlotReflectance catches it and goes on to "other".
    orva::DataNode::Pointer volume = AddNode(spectrumtest::MakeImage(0, 3), "volume");
    orva::DataNode::Pointer other = AddNode(spectrumtest::MakeImage(1), "other");
    scene.points->InsertPoint(spectrumtest::World(2, 2), 0);
    scene.points->InsertPoint(spectrumtest::World(39.5, 2), 0);     // rounds to column 40: outside
    // Tells rounding half up from rounding away from zero, which would turn -0.5 into -1 and put
    // the point outside.
    scene.points->InsertPoint(spectrumtest::World(-0.5, 29.49), 0); // rounds to (0, 29): inside
    orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(Storage());

    tarvic::testing::SelectInDataManager(scene.window, { small, volume, other });
    tarvic::testing::DialogRecorder dialogs;
    scene.plot->click();
    EXPECT_TRUE(dialogs.Dialogs().isEmpty());
    ASSERT_EQ(scene.Plots().size(), 1);
    const std::vector<Curve> curves = Curves(scene.Plots().front());
    ASSERT_EQ(curves.size(), 4u);
    const char * titles[] = { "small point 0", "small point 2", "other point 0", "other point 2" };
    for (int i = 0; i < 4; ++i)
    {
      EXPECT_EQ(curves[i].title, titles[i]);
      // Colours follow the curves actually drawn, so they run from 0 to 3 without a gap although
      // point 1 and the volume are missing.
      EXPECT_EQ(curves[i].colour, SpectrumSampling::CurveColor(i));
    }
    // Curve 1 belongs to point 2, whose index (-0.5, 29.49) rounds to pixel (0, 29).
    EXPECT_EQ(curves[1].values, Spectrum(0, 29, 0));
    const QStringList warnings = Warnings();
    // The order follows the loops, image by image: point 1 in "small", the whole volume, then
    // point 1 in "other".
    ASSERT_EQ(warnings.size(), 3);
    // Index (39.5, 2) is world (10 + 19.75, -5 + 4) = (29.75, -1). The message prints numbers in
    // their shortest form, unlike the list with its two decimals.
    EXPECT_EQ(warnings[0], "Point 1 (29.75, -1, 0) lies outside the image \"small\" and is left out");
    EXPECT_TRUE(warnings[1].startsWith("The image \"volume\" is not plotted: ")) << warnings[1].toStdString();
    EXPECT_EQ(warnings[2], "Point 1 (29.75, -1, 0) lies outside the image \"other\" and is left out");
    tarvic::testing::SaveScreenshot(scene.window, "PointSetInteractionMultispectrum-point-outside");
  });
}

// Tests the link made by AddSliceNavigation: the list drives the slice navigation controllers of
// the render windows.
TEST_F(SpectrumView, ChoosingAListedPointMovesTheRenderWindowsSlicesToIt)
{
  Run([](Scene & scene) {
    AddNode(spectrumtest::MakeImage(0, 3), "volume");
    orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(Storage());
    auto * rows = scene.pointList->findChild<QListWidget *>("pointList");
    ASSERT_TRUE(rows);
    orva::Point3D deep = spectrumtest::World(5, 5);
    deep[2] = 2.0;
    scene.points->InsertPoint(spectrumtest::World(1, 1), 0);
    scene.points->InsertPoint(deep, 0);
    ASSERT_EQ(rows->count(), 2);

    const orva::SliceNavigationController * axial = scene.Window("axial")->GetSliceNavigationController();
    // Makes sure that the axial slice starts away from the point, or the check after the choice
    // could pass without any movement. The limit of 0.5 is half the slice spacing of 1.
    ASSERT_GT(std::abs(axial->GetDistanceToCurrentPlane(deep)), 0.5);
    rows->setCurrentRow(1);
    EXPECT_LT(std::abs(axial->GetDistanceToCurrentPlane(deep)), 0.5);

    // Closing the render windows leaves the list working.
    scene.page->CloseEditor(scene.page->GetActiveEditor(), false);
    ProcessEvents();
    rows->setCurrentRow(0);
    scene.points->RemovePoint(0, 0);
    EXPECT_EQ(rows->count(), 1);
  });
}

TEST_F(SpectrumView, FocusGoesToThePlotButton)
{
  Run([](Scene & scene) {
    scene.window->show();
    // focusWidget reports a widget only while its window is active, so the window is shown and
    // activated before the view is given the focus.
    QApplication::setActiveWindow(scene.window);
    scene.view->SetFocus();
    EXPECT_EQ(QApplication::focusWidget(), scene.plot);
  });
}

} // namespace
