// The view while a program runs, with stand-ins that wait until the test lets them go on: the
// window repaints and the log box grows, the controls wait, the progress bar moves per program,
// and closing the view or the workbench stops the program and the steps after it.
#include "ShapeModelingTestSupport.h"

#include "lumlogRecorder.h"
#include "tarvicProgramRunner.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

/** Runs `react` once, queued (as a user's event comes), when the log box's last line is `line`. */
void OnLogLine(const ShapeModelingUnderTest & view, const QString & line, const std::function<void()> & react)
{
  auto * log = view.Widget<QPlainTextEdit>("m_Output");
  ASSERT_TRUE(log);
  auto done = std::make_shared<bool>(false);
  QObject::connect(log, &QPlainTextEdit::textChanged, log, [log, line, react, done]() {
    if (!*done && log->toPlainText().endsWith(line))
    {
      *done = true;
      QMetaObject::invokeMethod(log, react, Qt::QueuedConnection);
    }
  });
}

/** Selects two images S01 and S02 and chooses the working directory and the template. */
void PrepareModelling(const QString & home, const RecordedSession & m)
{
  WriteSmallMask(home + "/S01.nii.gz");
  m.view.Select({LoadNode(home + "/S01.nii.gz"), LoadNode(home + "/S01.nii.gz", "S02")});
  m.ChooseWorkingDirectoryAndTemplate();
}

} // namespace

TEST(ShapeModelingRun, TheWindowStaysAliveWhileAProgramRuns)
{
  RunShapeModelingWorkbench([](const QString & home, sylv::IWorkbench * workbench) {
    RecordedSession m(home, workbench);
    m.view.ClickAndAnswer("m_WorkingDirBtn", m.wd);
    auto * log = m.view.Widget<QPlainTextEdit>("m_Output");
    auto * bar = m.view.Widget<QProgressBar>("m_ProgressBar");
    ASSERT_TRUE(log && bar);
    QList<int> progress;
    QObject::connect(bar, &QProgressBar::valueChanged, [&progress](int value) { progress << value; });

    // While MaskAverager waits: its line is in the box and the controls are off; once the box has
    // been painted again, MaskAverager is let go (if the window stood still, it never would be).
    PaintCounter paints(log->viewport());
    bool controlsOff = false;
    bool repainted = false;
    OnLogLine(m.view, "  MaskAverager started", [&]() {
      controlsOff = !m.view.Widget<QPushButton>("m_Template_ConstructBtn")->isEnabled() &&
                    !m.view.Widget<QPushButton>("m_MeasurementBtn")->isEnabled() &&
                    !m.view.Widget<QPushButton>("m_WorkingDirBtn")->isEnabled();
      paints.OnNextPaint([&]() {
        repainted = true;
        m.programs.Release();
      });
      log->viewport()->update();
    });
    qputenv("SHAPEMODELING_STUB_WAIT", "MaskAverager");
    m.view.Click("m_Template_ConstructBtn");
    qunsetenv("SHAPEMODELING_STUB_WAIT");

    EXPECT_TRUE(controlsOff);
    EXPECT_TRUE(repainted);
    EXPECT_TRUE(m.view.Widget<QPushButton>("m_Template_ConstructBtn")->isEnabled());
    EXPECT_EQ(progress, (QList<int>{80, 90, 100})); // from 0, a step per program
    EXPECT_EQ(NodesNamed("Template").size(), 1);
  });
}

TEST(ShapeModelingRun, ClosingTheViewStopsTheRunningProgramAndTheStepsAfterIt)
{
  RunShapeModelingWorkbench([](const QString & home, sylv::IWorkbench * workbench) {
    RecordedSession m(home, workbench);
    PrepareModelling(home, m);
    lumlog::Recorder log;
    sylv::IWorkbenchPage::Pointer page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
    OnLogLine(m.view, "  ShapeFitter started", [page]() { page->HideView(page->FindView("org.orva.views.shapemodeling")); });
    qputenv("SHAPEMODELING_STUB_WAIT", "ShapeFitter");
    m.view.Click("m_Ind_ModelBtn");
    qunsetenv("SHAPEMODELING_STUB_WAIT");

    // The first fit was stopped, the second never started, nothing was loaded, nothing is left.
    EXPECT_FALSE(page->FindView("org.orva.views.shapemodeling"));
    EXPECT_EQ(m.programs.Runs().size(), 1);
    EXPECT_FALSE(tarvic::testing::ProcessExists(m.programs.Pid("ShapeFitter")));
    EXPECT_EQ(tarvic::testing::ChildProcesses(), std::vector<std::string>());
    EXPECT_TRUE(NodesNamed("S01_Model").isEmpty());
    EXPECT_FALSE(QFile::exists(m.wd + "/S01/temp.nii.gz"));
    EXPECT_EQ(log.Count("Stopped ShapeFitter and the steps after it: the view was closed."), 1);
  });
}

TEST(ShapeModelingRun, ClosingTheWorkbenchStopsTheRunningProgram)
{
  lumlog::Recorder log;
  int pid = 0;
  RunShapeModelingWorkbench([&pid](const QString & home, sylv::IWorkbench * workbench) {
    RecordedSession m(home, workbench);
    PrepareModelling(home, m);
    OnLogLine(m.view, "  ShapeFitter started", [workbench]() { workbench->Close(); });
    qputenv("SHAPEMODELING_STUB_WAIT", "ShapeFitter");
    m.view.Click("m_Ind_ModelBtn");
    qunsetenv("SHAPEMODELING_STUB_WAIT");
    EXPECT_TRUE(workbench->IsClosing());
    EXPECT_EQ(m.programs.Runs().size(), 1);
    pid = m.programs.Pid("ShapeFitter");
  });
  EXPECT_GT(pid, 0);
  EXPECT_FALSE(tarvic::testing::ProcessExists(pid));
  EXPECT_EQ(tarvic::testing::ChildProcesses(), std::vector<std::string>());
  EXPECT_EQ(log.Count("Stopped ShapeFitter and the steps after it: the workbench is closing."), 1);
}
