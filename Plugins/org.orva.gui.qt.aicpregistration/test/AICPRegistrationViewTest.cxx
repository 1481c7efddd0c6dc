// The anisotropic ICP registration view in a running workbench with the render windows: a real
// femur moved by a known transform under anisotropic noise registered back with its landmarks as
// targets (and registered again from there), the identity report, the inputs refused before a
// start, runs that fail, targets that cannot be moved or measured, inputs changed during a run, and
// closing the view mid-run.
#include "FemurMeshes.h"
#include "orvaDialogRecorder.h"
#include "orvaScreenshotTesting.h"
#include "orvaViewTesting.h"

#include "QorvaAbstractView.h"
#include "QorvaDataStorageComboBox.h"
#include "orvaPointSet.h"
#include "orvaRegistrationScenario.h"
#include "orvaRenderingManager.h"
#include "orvaSurface.h"
#include "orvaWorkbenchUtil.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvShell.h"
#include "tarvicProgramRunner.h"
#include "tarvicWorkbenchTesting.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using orva::testing::RegistrationScenario;
using orva::testing::RegistrationScenarioSettings;
using tarvic::testing::DialogRecorder;

using orva::testing::FemurMeshFolder;

/** The view's widgets, found by name in the workbench window. */
struct Controls
{
  // Plain pointers into the workbench's widget tree: this struct owns none of them, and they
  // dangle once the view is closed.
  QorvaDataStorageComboBox * movingSurface;
  QorvaDataStorageComboBox * fixedSurface;
  QorvaDataStorageComboBox * movingTargets;
  QorvaDataStorageComboBox * fixedTargets;
  QCheckBox * tre;
  QFrame * targetFrame;
  QDoubleSpinBox * threshold;
  QSpinBox * maxIterations;
  QDoubleSpinBox * searchRadius;
  QCheckBox * trimming;
  QLabel * overlapLabel;
  QDoubleSpinBox * overlap;
  QTextEdit * report;
  QPushButton * registerButton;

  // Each lookup searches the whole tree below the window by object name and type together, so a
  // widget renamed or replaced by another class gives null here rather than a build error.
  explicit Controls(QWidget * window)
    : movingSurface(window->findChild<QorvaDataStorageComboBox *>("m_MovingSurfaceComboBox"))
    , fixedSurface(window->findChild<QorvaDataStorageComboBox *>("m_FixedSurfaceComboBox"))
    , movingTargets(window->findChild<QorvaDataStorageComboBox *>("m_MovingTargets"))
    , fixedTargets(window->findChild<QorvaDataStorageComboBox *>("m_FixedTargets"))
    , tre(window->findChild<QCheckBox *>("m_EnableTreCalculation"))
    , targetFrame(window->findChild<QFrame *>("m_TargetSelectFrame"))
    , threshold(window->findChild<QDoubleSpinBox *>("m_ThresholdSpinbox"))
    , maxIterations(window->findChild<QSpinBox *>("m_MaxIterationsSpinbox"))
    , searchRadius(window->findChild<QDoubleSpinBox *>("m_SearchRadius"))
    , trimming(window->findChild<QCheckBox *>("m_EnableTrimming"))
    , overlapLabel(window->findChild<QLabel *>("m_TrimmFactorLabel"))
    , overlap(window->findChild<QDoubleSpinBox *>("m_TrimmFactorSpinbox"))
    , report(window->findChild<QTextEdit *>("m_TextEdit"))
    , registerButton(window->findChild<QPushButton *>("m_RegisterSurfaceButton"))
  {
  }

  // Must hold before a control is used, since the other methods dereference the pointers
  // unchecked. Run asserts it once for all tests.
  bool Complete() const
  {
    return movingSurface && fixedSurface && movingTargets && fixedTargets && tre && targetFrame && threshold &&
           maxIterations && searchRadius && trimming && overlapLabel && overlap && report && registerButton;
  }

  /** Chooses the nodes as a user does in the boxes (null clears a box). */
  void Choose(const orva::DataNode * moving, const orva::DataNode * fixed) const
  {
    // Whatever index Find gives goes straight to the box; Qt takes -1 as no selection.
    movingSurface->setCurrentIndex(movingSurface->Find(moving));
    fixedSurface->setCurrentIndex(fixedSurface->Find(fixed));
  }
  void ChooseTargets(const orva::DataNode * moving, const orva::DataNode * fixed) const
  {
    movingTargets->setCurrentIndex(movingTargets->Find(moving));
    fixedTargets->setCurrentIndex(fixedTargets->Find(fixed));
  }
};

/** The transform a report shows. */
struct ReportedTransform
{
  // Applied as rotation * point + translation, the rotation first, which is how LargestDeviation
  // uses the pair.
  orva::Matrix3D rotation;
  orva::Vector3D translation;
};

/** Reads the rotation rows and the translation from the report's plain text. */
bool ParseTransform(const QString & report, ReportedTransform & transform)
{
  const QRegularExpression number(QStringLiteral("[-+0-9.e]+"));
  // The headings are matched as whole lines, so "Rotation:" has to stand alone on its line to be
  // found.
  const QStringList lines = report.split('\n');
  const int rotation = lines.indexOf("Rotation:");
  const int translation = lines.indexOf("Translation:");
  // Only the translation line needs a bounds check: a rotation row past the end comes back from
  // value() as an empty string and is refused by the count of its values.
  if (rotation < 0 || translation < 0 || translation + 1 >= lines.size())
  {
    return false;
  }
  for (int row = 0; row < 3; ++row)
  {
    // Each row ends in a space, as in "1 0 0 ", which would count as a fourth, empty value if
    // empty parts were kept.
    const QStringList values = lines.value(rotation + 1 + row).split(' ', Qt::SkipEmptyParts);
    if (values.size() != 3)
    {
      return false;
    }
    for (int column = 0; column < 3; ++column)
    {
      // Text that is no number becomes 0 without an error; only the count of values is checked.
      // The transform may be partly filled when a later row is refused.
      transform.rotation(row, column) = values[column].toDouble();
    }
  }
  // A copy, because remove() edits in place. "[3.25, -2, 1.23457e+06]" loses its brackets and
  // splits at ", " into three components.
  QString bracketed = lines[translation + 1];
  const QStringList components = bracketed.remove('[').remove(']').split(", ");
  if (components.size() != 3)
  {
    return false;
  }
  for (int k = 0; k < 3; ++k)
  {
    transform.translation[k] = components[k].toDouble();
  }
  return true;
}

/** The value after "TRE: " in the report's text; -1 for "N/A" or none. */
double ReportedTre(const QString & report)
{
  // The capture ends at the first white space, so the line break after the value is left out and
  // "TRE: 0.5" gives "0.5".
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("TRE: (\\S+)")).match(report);
  // A TRE is a distance and cannot be negative, so -1 stays distinct from every real value, and a
  // test for more than 0 refuses it too.
  return match.hasMatch() && match.captured(1) != "N/A" ? match.captured(1).toDouble() : -1.0;
}

// Copies the points of time step 0, so the list keeps the old positions when the surface is moved
// in place afterwards.
std::vector<orva::Point3D> PointsOf(const orva::Surface * surface)
{
  vtkPolyData * polyData = surface->GetVtkPolyData(0);
  std::vector<orva::Point3D> points(static_cast<std::size_t>(polyData->GetNumberOfPoints()));
  for (vtkIdType i = 0; i < polyData->GetNumberOfPoints(); ++i)
  {
    polyData->GetPoint(i, points[static_cast<std::size_t>(i)].GetDataPointer());
  }
  return points;
}

// Walks the set by iterator and drops the ids: a set with the ids 0, 5 and 9 gives a list of three
// points at 0, 1 and 2.
std::vector<orva::Point3D> PointsOf(const orva::PointSet * set)
{
  std::vector<orva::Point3D> points;
  for (auto it = set->Begin(0); it != set->End(0); ++it)
  {
    points.push_back(it->second);
  }
  return points;
}

/** The largest distance between `after` and `before` moved by the transform. */
double LargestDeviation(const std::vector<orva::Point3D> & before, const std::vector<orva::Point3D> & after,
                        const orva::Matrix3D & rotation, const orva::Vector3D & translation)
{
  // Lists of different length start at 1e300, which fails any upper bound a test sets; two empty
  // lists give 0.
  double largest = before.size() == after.size() ? 0.0 : 1e300;
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
  {
    // The worst point counts, not the mean, so a single point left behind is enough to fail a
    // test.
    largest = std::max(largest, (rotation * before[i] + translation).EuclideanDistanceTo(after[i]));
  }
  return largest;
}

// Needs a running workbench for the active data storage, so it is called only inside the body
// given to Run. The node holds the caller's own data object, so what the view moves is seen
// through the scenario as well.
orva::DataNode::Pointer AddNode(const char * name, orva::BaseData * data)
{
  auto node = orva::DataNode::New();
  node->SetName(name);
  node->SetData(data);
  orva::WorkbenchUtil::GetActiveDataStorage()->Add(node);
  return node;
}

// Fills in the paths and vertex counts only; noise and movement keep the scenario's defaults
// unless the test sets them.
RegistrationScenarioSettings FemurSettings(long fixedVertices, long movingVertices)
{
  RegistrationScenarioSettings settings;
  settings.surfacePath = FemurMeshFolder() / "VSD001_femur.vtk";
  settings.landmarkPath = FemurMeshFolder() / "VSD001-lm.csv";
  settings.fixedVertices = fixedVertices;
  settings.movingVertices = movingVertices;
  return settings;
}

/** Presses a button once, from whatever signal it is connected to. */
class PressOnce : public QObject
{
  Q_OBJECT

public:
  explicit PressOnce(QPushButton * button)
    : m_Button(button)
  {
  }
  // Public so that the test can check that the signal arrived at all.
  bool pressed = false;

public slots:
  void Press()
  {
    // The flag is set before the click, so a signal sent from within the click, or from the run it
    // starts, does not press again.
    if (!pressed)
    {
      pressed = true;
      m_Button->click();
    }
  }

private:
  // Not owned; the button has to outlive the connection.
  QPushButton * m_Button;
};

// Googletest builds a new fixture for each test, so each has its own framework run and log. A test
// prepares its scenario first, then does everything that needs the view inside Run.
class AICPRegistrationView : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A skip in SetUp keeps the test body from running, so the tests need no check of their own
    // before reading the meshes.
    if (!fs::exists(FemurMeshFolder()))
    {
      GTEST_SKIP() << "no shared data at " << FemurMeshFolder();
    }
  }

  /** Runs `body` with the view open in a workbench with the render windows. */
  void Run(const std::function<void(sylv::IWorkbenchPage *, QorvaAbstractView *, QWidget *, const Controls &)> & body)
  {
    // Declared outside the call so that it lives as long as the workbench it advises.
    tarvic::testing::DataManagerAdvisor advisor;
    tarvic::testing::RunWorkbench(advisor, [&body](sylv::IWorkbench * workbench) {
      sylv::IWorkbenchPage::Pointer page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
      auto * view = dynamic_cast<QorvaAbstractView *>(page->ShowView("org.orva.views.aicpregistration").GetPointer());
      // A failed assertion here leaves only this lambda: the body is not run, the test is marked
      // as failed, and execution continues after Run.
      ASSERT_TRUE(view);
      QWidget * window = workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl();
      Controls controls(window);
      ASSERT_TRUE(controls.Complete());
      // The view, the window and the controls are valid only during this call, so a body must not
      // keep them.
      body(page.GetPointer(), view, window, controls);
    });
  }

  /** Presses "Register Surfaces" and waits until the view is idle again (at most a minute). */
  static bool Register(QorvaAbstractView * view, const Controls & controls)
  {
    // The spy has to exist before the click, or the end of a very short run could be missed.
    QSignalSpy ended(view, SIGNAL(RegistrationEnded()));
    controls.registerButton->click();
    // Read straight after the click, since the button is enabled again at the end of the run and
    // would then no longer show that one had started.
    const bool started = !controls.registerButton->isEnabled();
    // The count covers an end signalled during the click itself; otherwise wait() runs the event
    // loop, which also lets the worker's results arrive. A press that is refused would wait the
    // full minute, so the tests of refused or interrupted runs click the button themselves.
    const bool done = ended.count() == 1 || ended.wait(60000);
    return started && done && controls.registerButton->isEnabled();
  }

  // A member rather than a local of Run, so that the log can still be read in the test bodies
  // through run.Log().
  tarvic::testing::FrameworkRun run{ tarvic::testing::ViewPlugins(
    { "org.orva.gui.qt.stdmultiwidgeteditor", "org.orva.gui.qt.aicpregistration" }) };
};

// The full path on real data: register, compare the report with the known transform, check the
// data against the report, then run twice more from the registered position.
TEST_F(AICPRegistrationView, RegistersARealFemurUnderAnisotropicNoiseWithItsTargetsAndAgainFromThere)
{
  // Another sampling of the femur, moved by 5 degrees and (3, -2, 4) mm, with noise of 1 mm along
  // a scanner's viewing direction and 0.1 mm across it; its landmarks are the targets.
  RegistrationScenarioSettings settings = FemurSettings(9000, 4000);
  settings.noiseAlong = 1.0;
  settings.noiseAcross = 0.1;
  const RegistrationScenario scenario = orva::testing::MakeRegistrationScenario(settings);
  // Also guarantees that the mean over the targets below does not divide by zero.
  ASSERT_GT(scenario.fixedTargets->GetSize(), 2);
  // Copied before the run, because the nodes share the scenario's objects and the view moves their
  // points in place.
  const std::vector<orva::Point3D> movingBefore = PointsOf(scenario.movingSurface);
  const std::vector<orva::Point3D> fixedBefore = PointsOf(scenario.fixedSurface);
  const std::vector<orva::Point3D> movingTargetsBefore = PointsOf(scenario.movingTargets);
  const std::vector<orva::Point3D> fixedTargetsBefore = PointsOf(scenario.fixedTargets);

  Run([&](sylv::IWorkbenchPage *, QorvaAbstractView * view, QWidget * window, const Controls & controls) {
    orva::DataNode::Pointer fixed = AddNode("VSD001 femur", scenario.fixedSurface);
    orva::DataNode::Pointer moving = AddNode("VSD001 femur, moved and noisy", scenario.movingSurface);
    fixed->SetColor(0.3f, 0.5f, 0.9f);
    moving->SetColor(0.9f, 0.5f, 0.2f);
    orva::DataNode::Pointer fixedTargets = AddNode("VSD001 landmarks", scenario.fixedTargets);
    orva::DataNode::Pointer movingTargets = AddNode("VSD001 landmarks, moved", scenario.movingTargets);
    orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(orva::WorkbenchUtil::GetActiveDataStorage());
    // The surface boxes list the surfaces, the target boxes the point sets.
    EXPECT_EQ(controls.movingSurface->count(), 2);
    EXPECT_EQ(controls.movingTargets->count(), 2);
    // The fixed landmarks were added first, so the moved ones are the second entry.
    EXPECT_EQ(controls.movingTargets->itemText(1), "VSD001 landmarks, moved");

    controls.Choose(moving, fixed);
    EXPECT_FALSE(controls.targetFrame->isEnabled());
    // A click sends the signals a user's click would, both clicked and toggled; setChecked would
    // send only toggled.
    controls.tre->click();
    EXPECT_TRUE(controls.targetFrame->isEnabled());
    controls.ChooseTargets(movingTargets, fixedTargets);
    tarvic::testing::SaveScreenshot(window, "AICPRegistration-1-before");

    ASSERT_TRUE(Register(view, controls));
    tarvic::testing::SaveScreenshot(window, "AICPRegistration-2-registered");
    const QString report = controls.report->toPlainText();
    ReportedTransform found;
    ASSERT_TRUE(ParseTransform(report, found)) << report.toStdString();
    // The scenario turned the femur by 5 degrees, so half a degree cannot be met by a run that
    // leaves the surface where it was.
    EXPECT_LT(orva::testing::RotationErrorDegrees(found.rotation, scenario.rotation), 0.5);
    EXPECT_LT(orva::testing::DisplacementError(found.rotation, found.translation, scenario.rotation, scenario.translation,
                                               orva::testing::SurfaceCentroid(scenario.movingSurface)),
              0.5);
    EXPECT_TRUE(report.startsWith("Iterations: ")) << report.toStdString();
    // From "Iterations: 17" the first line's part after the space is taken. Text that is no number
    // gives 0 and fails the lower bound.
    const int iterations = report.section('\n', 0, 0).section(' ', 1).toInt();
    EXPECT_GT(iterations, 1);
    EXPECT_LT(iterations, 1000);
    // A missing FRE gives an empty capture, which reads as 0 and fails the next check.
    const double fre = QRegularExpression("FRE: (\\S+)").match(report).captured(1).toDouble();
    EXPECT_GT(fre, 0.1); // the noise shows in the weighted error

    // The moving surface and targets moved by the reported transform; the fixed ones did not.
    const orva::Vector3D noMove(0.0);
    // With a zero translation this turns LargestDeviation into a plain comparison of two point
    // lists.
    orva::Matrix3D identity;
    identity.SetIdentity();
    // The tolerance leaves room for the report's six significant digits: an entry such as 0.996195
    // is off by up to 5e-7, which moves a coordinate of 500 mm by up to 0.00025 mm.
    EXPECT_LT(LargestDeviation(movingBefore, PointsOf(scenario.movingSurface), found.rotation, found.translation), 1e-3);
    EXPECT_LT(LargestDeviation(movingTargetsBefore, PointsOf(scenario.movingTargets), found.rotation, found.translation),
              1e-3);
    // Exactly 0, not merely small: points nobody touched pass through the identity without
    // rounding.
    EXPECT_EQ(LargestDeviation(fixedBefore, PointsOf(scenario.fixedSurface), identity, noMove), 0.0);
    EXPECT_EQ(LargestDeviation(fixedTargetsBefore, PointsOf(scenario.fixedTargets), identity, noMove), 0.0);
    // The TRE is that of the moved targets against the fixed ones, and small.
    const double tre = ReportedTre(report);
    // Also refuses the -1 that ReportedTre gives for "N/A".
    EXPECT_GT(tre, 0.0);
    EXPECT_LT(tre, 1.0);
    // The TRE is worked out again as the root of the mean squared distance, pairing the targets by
    // their place in the lists.
    double squares = 0.0;
    const std::vector<orva::Point3D> movedTargets = PointsOf(scenario.movingTargets);
    for (std::size_t i = 0; i < movedTargets.size(); ++i)
    {
      squares += movedTargets[i].SquaredEuclideanDistanceTo(fixedTargetsBefore[i]);
    }
    // A relative part for the six digits shown and a small absolute part for values near 0: a TRE
    // of 0.5 may differ by 6e-5.
    EXPECT_NEAR(tre, std::sqrt(squares / static_cast<double>(movedTargets.size())), 1e-4 * tre + 1e-5);

    // Pressed again, and once more the moment the view is idle, while the worker thread is still
    // leaving its event loop: each run starts all the same, from the registered position, and
    // finds next to nothing to correct.
    const std::vector<orva::Point3D> movingAfterFirst = PointsOf(scenario.movingSurface);
    PressOnce again(controls.registerButton);
    // The direct connection runs Press inside the emission of the signal, the earliest moment a
    // new run can be asked for. A queued one would give the worker thread time to end and the case
    // would not be tested.
    ASSERT_TRUE(QObject::connect(view, SIGNAL(RegistrationEnded()), &again, SLOT(Press()), Qt::DirectConnection));
    QSignalSpy ended(view, SIGNAL(RegistrationEnded()));
    controls.registerButton->click();
    // Each wait() returns after one more signal, so the loop ends at two runs, or when a minute
    // passes without one.
    while (ended.count() < 2 && ended.wait(60000))
    {
    }
    ASSERT_EQ(ended.count(), 2);
    EXPECT_TRUE(again.pressed);
    EXPECT_TRUE(controls.registerButton->isEnabled());
    ReportedTransform last;
    ASSERT_TRUE(ParseTransform(controls.report->toPlainText(), last));
    // The report describes the last run alone, not the sum of all three, so it should be close to
    // the identity.
    EXPECT_LT(orva::testing::RotationErrorDegrees(last.rotation, identity), 0.05);
    // This bound covers the two further runs together, as the points were copied after the first.
    EXPECT_LT(LargestDeviation(movingAfterFirst, PointsOf(scenario.movingSurface), identity, noMove), 0.2);
  });
}

// With the same surface on both sides and no iterations, nothing can move the transform away from
// the identity, so the report can be compared to the character.
TEST_F(AICPRegistrationView, TheIdentityReportedForOneSurfaceChosenTwiceWithoutIterations)
{
  const RegistrationScenario scenario = orva::testing::MakeRegistrationScenario(FemurSettings(1500, 1500));
  Run([&](sylv::IWorkbenchPage *, QorvaAbstractView * view, QWidget *, const Controls & controls) {
    // The controls as built: tool tips, the target frame and the overlap off until checked.
    const struct
    {
      // The widget and the tool tip it must show; the comparison is exact, so a tip changed in the
      // view has to be changed here as well.
      QWidget * widget;
      const char * tip;
    } tips[] = {
      { controls.movingSurface, "Set the moving surface of the A-ICP algorithm" },
      { controls.fixedSurface, "Set the fixed surface of the A-ICP algorithm" },
      { controls.threshold, "Set the threshold to wich the algorithm will converge." },
      { controls.maxIterations, "The maximum number of iterations used by the algorithm." },
      { controls.searchRadius, "Set the search radius in mm for the calculation of the correspondences." },
      { controls.registerButton, "Start the registration." },
      { controls.trimming, "Enables the trimmed version of the algorithm." },
      { controls.overlap, "Set teh overlapping part of the surface in %. The valid range is between 0 and 1." },
      { controls.movingTargets, "Select the targets for the moving surface." },
      { controls.fixedTargets, "Select the targets for the fixed surface." },
      { controls.tre, "" },
    };
    for (const auto & tip : tips)
    {
      EXPECT_EQ(tip.widget->toolTip(), tip.tip) << tip.widget->objectName().toStdString();
    }
    EXPECT_FALSE(controls.targetFrame->isEnabled());
    EXPECT_FALSE(controls.overlapLabel->isEnabled());
    EXPECT_FALSE(controls.overlap->isEnabled());
    // Clicked on and off again, which checks both directions and leaves trimming off for the run
    // below.
    controls.trimming->click();
    EXPECT_TRUE(controls.overlapLabel->isEnabled() && controls.overlap->isEnabled());
    controls.trimming->click();
    EXPECT_FALSE(controls.overlapLabel->isEnabled() || controls.overlap->isEnabled());

    orva::DataNode::Pointer femur = AddNode("femur", scenario.fixedSurface);
    const std::vector<orva::Point3D> before = PointsOf(scenario.fixedSurface);
    controls.Choose(femur, femur);
    // A limit of 0 is a valid input: the run starts, ends and reports like any other.
    controls.maxIterations->setValue(0);
    ASSERT_TRUE(Register(view, controls));
    // The plain text has a line break for each br tag of the report and keeps the space at the end
    // of each rotation row.
    EXPECT_EQ(controls.report->toPlainText(), "Iterations: 0\nFRE: 0\nTRE: N/A\n\nRotation:\n1 0 0 \n0 1 0 \n0 0 1 \n\n"
                                              "Translation:\n[0, 0, 0]\n");
    // The chosen surface is the moving one too, so this shows that the identity leaves the
    // coordinates unchanged to the last bit.
    EXPECT_EQ(PointsOf(scenario.fixedSurface), before);
  });
}

// Four presses with incomplete inputs: each must give its message at once, without a run. The
// button is clicked directly, since Register would wait a minute for an end that never comes.
TEST_F(AICPRegistrationView, MissingInputsAreRefusedBeforeAnyStart)
{
  const RegistrationScenario scenario = orva::testing::MakeRegistrationScenario(FemurSettings(1500, 1000));
  Run([&](sylv::IWorkbenchPage *, QorvaAbstractView * view, QWidget *, const Controls & controls) {
    QSignalSpy ended(view, SIGNAL(RegistrationEnded()));
    // In place before the first press, so that the dialogs of all four are counted.
    DialogRecorder dialogs;
    controls.registerButton->click(); // an empty storage
    orva::DataNode::Pointer fixed = AddNode("fixed", scenario.fixedSurface);
    orva::DataNode::Pointer moving = AddNode("moving", scenario.movingSurface);
    orva::DataNode::Pointer targets = AddNode("targets", scenario.movingTargets);
    controls.Choose(moving, nullptr);
    controls.registerButton->click(); // no fixed surface
    controls.Choose(moving, fixed);
    controls.tre->click();
    // The same set serves first as moving and then as fixed targets, so both halves of the check
    // are covered.
    controls.ChooseTargets(targets, nullptr);
    controls.registerButton->click(); // one target set only
    controls.ChooseTargets(nullptr, targets);
    controls.registerButton->click(); // the other one only

    // In the order of the presses above; the loop compares them by position.
    const QStringList expected = { "No Surfaces selected.", "No Surfaces selected.",
                                   "TRE calculation is enabled, but no target points are selected.",
                                   "TRE calculation is enabled, but no target points are selected." };
    ASSERT_EQ(dialogs.Dialogs().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
    {
      const DialogRecorder::Seen & seen = dialogs.Dialogs()[i];
      EXPECT_EQ(seen.text, expected[i]);
      EXPECT_EQ(seen.icon, QMessageBox::Critical);
      EXPECT_EQ(seen.parent, nullptr);
    }
    // "No Surfaces selected." is logged as an error, the other is not.
    EXPECT_EQ(run.Log().Find("No Surfaces selected.", lumlog::Error).size(), 2u);
    EXPECT_EQ(run.Log().Count("TRE calculation is enabled"), 0);
    // Lets events still waiting be handled first, so that a run wrongly started would show in the
    // two checks that follow.
    tarvic::testing::ProcessEvents();
    EXPECT_TRUE(controls.registerButton->isEnabled());
    EXPECT_EQ(ended.count(), 0);
  });
}

// First a run that must fail, then the same inputs with trimming off, which shows that the failure
// left the view usable.
TEST_F(AICPRegistrationView, AFailingRunIsToldAndLeavesTheDataAndTheViewReady)
{
  // A small femur, of which an overlap of 1% keeps fewer pairs than a rigid fit needs.
  const RegistrationScenario scenario = orva::testing::MakeRegistrationScenario(FemurSettings(120, 120));
  Run([&](sylv::IWorkbenchPage *, QorvaAbstractView * view, QWidget *, const Controls & controls) {
    // Guards the premise: 1% of at most 200 points is at most 2 pairs, and a rigid fit needs 3. A
    // larger mesh could succeed and make the test pointless.
    ASSERT_LE(scenario.movingSurface->GetVtkPolyData(0)->GetNumberOfPoints(), 200);
    orva::DataNode::Pointer fixed = AddNode("fixed", scenario.fixedSurface);
    orva::DataNode::Pointer moving = AddNode("moving", scenario.movingSurface);
    controls.Choose(moving, fixed);
    const std::vector<orva::Point3D> before = PointsOf(scenario.movingSurface);
    // Stands in for an old result, to show that a failed run clears the report instead of leaving
    // a transform that does not belong to it.
    controls.report->setPlainText("an earlier report");
    // Set while the field is still disabled, which blocks only the user's input, not setValue.
    controls.overlap->setValue(0.01);
    controls.trimming->click();

    DialogRecorder dialogs;
    dialogs.Answer([](QDialog & box) {
      // Shown first so that the screenshot has a laid out window to capture; the value returned is
      // the box's answer.
      box.show();
      tarvic::testing::SaveScreenshot(&box, "AICPRegistration-3-failure");
      return static_cast<int>(QMessageBox::Ok);
    });
    // A failed run also has to send RegistrationEnded and enable the button again, or Register
    // returns false.
    ASSERT_TRUE(Register(view, controls));
    ASSERT_EQ(dialogs.Dialogs().size(), 1);
    const DialogRecorder::Seen & failure = dialogs.Dialogs().front();
    EXPECT_EQ(failure.icon, QMessageBox::Critical);
    EXPECT_TRUE(failure.text.startsWith("The registration failed:\n")) << failure.text.toStdString();
    EXPECT_TRUE(failure.text.contains("trim factor 0.01")) << failure.text.toStdString();
    EXPECT_EQ(run.Log().Find("The registration failed", lumlog::Error).size(), 1u);
    EXPECT_EQ(controls.report->toPlainText(), "");
    EXPECT_EQ(PointsOf(scenario.movingSurface), before);

    // Trimming off: the same overlap in the field no longer counts, and the run succeeds.
    controls.trimming->click();
    ASSERT_TRUE(Register(view, controls));
    // The recorder still holds the dialog of the first run, so a count of 1 means the second run
    // showed none.
    EXPECT_EQ(dialogs.Dialogs().size(), 1);
    EXPECT_TRUE(controls.report->toPlainText().startsWith("Iterations: "));
    EXPECT_NE(PointsOf(scenario.movingSurface), before);
  });
}

// Three runs one after the other on the same surfaces; from the second on, each starts from where
// the previous one left the moving surface.
TEST_F(AICPRegistrationView, TargetsThatMustNotMoveOrCannotBeMeasured)
{
  const RegistrationScenario scenario = orva::testing::MakeRegistrationScenario(FemurSettings(1500, 1000));
  Run([&](sylv::IWorkbenchPage *, QorvaAbstractView * view, QWidget *, const Controls & controls) {
    orva::DataNode::Pointer fixed = AddNode("fixed", scenario.fixedSurface);
    orva::DataNode::Pointer moving = AddNode("moving", scenario.movingSurface);
    orva::DataNode::Pointer targets = AddNode("targets", scenario.fixedTargets);
    auto fewer = orva::PointSet::New();
    // One point against the full set of landmarks gives the mismatch in size for the second run.
    fewer->InsertPoint(scenario.movingTargets->GetPoint(0));
    orva::DataNode::Pointer fewerNode = AddNode("one target", fewer);
    controls.Choose(moving, fixed);
    controls.tre->click();

    // One point set chosen twice: measured, and left where it is (it holds the fixed targets).
    const std::vector<orva::Point3D> targetsBefore = PointsOf(scenario.fixedTargets);
    controls.ChooseTargets(targets, targets);
    DialogRecorder dialogs;
    ASSERT_TRUE(Register(view, controls));
    // Above 0 although both boxes hold the same set: the targets are measured as the transform
    // would place them, while the set itself stays put.
    EXPECT_GT(ReportedTre(controls.report->toPlainText()), 0.0);
    EXPECT_EQ(PointsOf(scenario.fixedTargets), targetsBefore);
    EXPECT_TRUE(dialogs.Dialogs().isEmpty());

    // Sets of different sizes: no TRE, no target moved, the reason told; the surface still moves.
    const std::vector<orva::Point3D> surfaceBefore = PointsOf(scenario.movingSurface);
    controls.ChooseTargets(fewerNode, targets);
    ASSERT_TRUE(Register(view, controls));
    EXPECT_TRUE(controls.report->toPlainText().contains("TRE: N/A\n"));
    EXPECT_EQ(PointsOf(fewer), std::vector<orva::Point3D>{ scenario.movingTargets->GetPoint(0) });
    EXPECT_EQ(PointsOf(scenario.fixedTargets), targetsBefore);
    EXPECT_NE(PointsOf(scenario.movingSurface), surfaceBefore);
    // The first run showed no dialog, so this one belongs to the second.
    ASSERT_EQ(dialogs.Dialogs().size(), 1);
    EXPECT_EQ(dialogs.Dialogs().front().icon, QMessageBox::Warning);
    EXPECT_TRUE(dialogs.Dialogs().front().text.startsWith("The TRE could not be computed; no target was moved:\n"));

    // Targets whose ids have a gap all move, each by the transform.
    auto gapped = orva::PointSet::New();
    // Three points with the ids 0, 5 and 9: code counting ids from 0 to the size would reach only
    // the first and leave the others unmoved.
    gapped->SetPoint(0, scenario.movingTargets->GetPoint(0));
    gapped->SetPoint(5, scenario.movingTargets->GetPoint(1));
    gapped->SetPoint(9, scenario.movingTargets->GetPoint(2));
    auto three = orva::PointSet::New();
    for (int i = 0; i < 3; ++i)
    {
      three->InsertPoint(scenario.fixedTargets->GetPoint(i));
    }
    orva::DataNode::Pointer gappedNode = AddNode("gapped", gapped);
    orva::DataNode::Pointer threeNode = AddNode("three", three);
    controls.ChooseTargets(gappedNode, threeNode);
    const std::vector<orva::Point3D> gappedBefore = PointsOf(gapped);
    ASSERT_TRUE(Register(view, controls));
    ReportedTransform found;
    ASSERT_TRUE(ParseTransform(controls.report->toPlainText(), found));
    // Still 3: writing to an id in a gap, such as 1 or 2, would have added points.
    EXPECT_EQ(gapped->GetSize(), 3);
    EXPECT_LT(LargestDeviation(gappedBefore, PointsOf(gapped), found.rotation, found.translation), 1e-3);
  });
}

TEST_F(AICPRegistrationView, ChangesToTheInputsDuringARunDoNotReachIt)
{
  // The run registers the surfaces as they were when the button was pressed: what happens to the
  // nodes' data meanwhile (another tool moving them, the render windows reading them) is not its
  // input.
  const RegistrationScenario scenario = orva::testing::MakeRegistrationScenario(FemurSettings(3000, 2000));
  // Taken now, because the surface is shifted in place during the run and its centroid would go
  // with it.
  const orva::Point3D centroid = orva::testing::SurfaceCentroid(scenario.movingSurface);
  Run([&](sylv::IWorkbenchPage *, QorvaAbstractView * view, QWidget *, const Controls & controls) {
    orva::DataNode::Pointer fixed = AddNode("fixed", scenario.fixedSurface);
    orva::DataNode::Pointer moving = AddNode("moving", scenario.movingSurface);
    controls.Choose(moving, fixed);
    QSignalSpy ended(view, SIGNAL(RegistrationEnded()));
    // Clicked directly, since Register would return only after the run and the inputs have to
    // change while it is under way. No events are handled between the click and the shift, so a
    // result cannot reach the view in between.
    controls.registerButton->click();
    ASSERT_FALSE(controls.registerButton->isEnabled());
    // Both surfaces pushed 500 mm apart at once, far beyond the search radius.
    for (const auto & [surface, shift] : { std::pair{ scenario.movingSurface.GetPointer(), 500.0 },
                                           std::pair{ scenario.fixedSurface.GetPointer(), -500.0 } })
    {
      vtkPoints * points = surface->GetVtkPolyData(0)->GetPoints();
      for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i)
      {
        double point[3];
        points->GetPoint(i, point);
        // The shifts of +500 and -500 along x add up to 1000 mm between the surfaces.
        point[0] += shift;
        points->SetPoint(i, point);
      }
      // SetPoint does not mark the points as changed; without this call VTK's filters and the
      // rendering could go on using what they had cached.
      points->Modified();
    }
    ASSERT_TRUE(ended.count() == 1 || ended.wait(60000));
    ReportedTransform found;
    ASSERT_TRUE(ParseTransform(controls.report->toPlainText(), found));
    // The same bounds as for an undisturbed run: had the worker read the shifted points, the
    // transform found would be far from the scenario's.
    EXPECT_LT(orva::testing::RotationErrorDegrees(found.rotation, scenario.rotation), 0.5);
    EXPECT_LT(orva::testing::DisplacementError(found.rotation, found.translation, scenario.rotation, scenario.translation,
                                               centroid),
              0.5);
  });
}

// The view is closed with its worker thread busy; it must be gone when HideView returns, and the
// finished run must not touch the data.
TEST_F(AICPRegistrationView, ClosingTheViewWhileItRegistersWaitsForTheRun)
{
  const RegistrationScenario scenario = orva::testing::MakeRegistrationScenario(FemurSettings(9000, 4000));
  const std::vector<orva::Point3D> before = PointsOf(scenario.movingSurface);
  Run([&](sylv::IWorkbenchPage * page, QorvaAbstractView * view, QWidget *, const Controls & controls) {
    orva::DataNode::Pointer fixed = AddNode("fixed", scenario.fixedSurface);
    orva::DataNode::Pointer moving = AddNode("moving", scenario.movingSurface);
    controls.Choose(moving, fixed);
    controls.registerButton->click();
    ASSERT_FALSE(controls.registerButton->isEnabled());
    // Becomes null when the view is destroyed, so it can be tested afterwards, unlike the plain
    // pointer.
    QPointer<QObject> alive(view);
    // The smart pointer is a temporary, so the test holds no reference that would keep the view
    // alive past this statement. After it, neither the view nor the controls may be used.
    page->HideView(sylv::IViewPart::Pointer(view));
    EXPECT_FALSE(alive); // gone, its thread waited for
    // Delivers anything the worker queued before it ended; only then does an unmoved surface prove
    // that the result was dropped.
    tarvic::testing::ProcessEvents();
    // The run's end reached no view: the surface stays where it was.
    EXPECT_EQ(PointsOf(scenario.movingSurface), before);
  });
}

} // namespace

#include "AICPRegistrationViewTest.moc"
