// The view with the real ShapeFitter on a generated mask, on a display (registered under Xvfb):
// while the fit runs, what the display shows of the log box changes as the program's lines
// arrive; closing the workbench in the middle of the fit stops it and leaves no process behind.
// With TARVIC_SCREENSHOT_DIR set, the window is saved there as the display showed it mid-run.
#include "ShapeModelingTestSupport.h"

#include "lumlogRecorder.h"
#include "orvaViewTesting.h"
#include "orvaOutsideProgram.h"
#include "tarvicMaskFixture.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"
#include "orvaScreenshotTesting.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <vtkPolyData.h>

#include <gtest/gtest.h>

namespace
{

QString BinFolder()
{
  return QString::fromStdString(tarvic::testing::BuiltProgram("ShapeFitter").parent_path().string());
}

int ProgramLines(const QPlainTextEdit * log)
{
  return log->toPlainText().split('\n').filter(QRegularExpression("^  ")).size();
}

} // namespace

TEST(ShapeModelingLive, TheWindowShowsTheFitAsItGoesAndClosingTheWorkbenchStopsIt)
{
  if (!QFileInfo(BinFolder() + "/ShapeFitter").isExecutable())
  {
    GTEST_SKIP() << "ShapeFitter is not built in " << BinFolder().toStdString();
  }
  lumlog::Recorder log;
  QImage early;
  QImage later;
  std::vector<std::string> childrenMidRun;
  bool controlsOff = false;
  RunShapeModelingWorkbench([&](const QString & home, sylv::IWorkbench * workbench) {
    orva::OverrideOutsideProgramFolders({BinFolder()});
    tarvic::testing::MaskSpec mask;
    mask.size = {64, 64, 64};
    mask.radii = {20, 16, 14};
    tarvic::testing::WriteMask(mask, (home + "/M1.nii.gz").toStdString());
    tarvic::testing::WriteMesh(tarvic::testing::MakeIcosphere(3, 15.0, {32, 32, 32}), (home + "/template.stl").toStdString());
    QDir().mkpath(home + "/work dir");

    ShapeModelingUnderTest view(workbench);
    view.ClickAndAnswer("m_WorkingDirBtn", home + "/work dir");
    view.ClickAndAnswer("m_Ind_SelectTemplateBtn", home + "/template.stl");
    view.Select({LoadNode(home + "/M1.nii.gz")});
    auto * box = view.Widget<QPlainTextEdit>("m_Output");
    ASSERT_TRUE(box);

    // The display's picture of the box once ShapeFitter's first lines are there, and again when
    // more have come in later turns of the event loop; then the workbench is closed.
    int seenAtEarly = -1;
    bool closing = false;
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [&]() {
      const int lines = ProgramLines(box);
      if (lines == 0 || closing)
      {
        return;
      }
      if (seenAtEarly < 0)
      {
        seenAtEarly = 0;
        QMetaObject::invokeMethod(box, [&]() {
          early = tarvic::testing::ShownOnDisplay(box);
          seenAtEarly = ProgramLines(box);
        }, Qt::QueuedConnection);
      }
      else if (seenAtEarly > 0 && lines >= seenAtEarly + 3)
      {
        closing = true;
        QMetaObject::invokeMethod(box, [&]() {
          later = tarvic::testing::ShownOnDisplay(box);
          childrenMidRun = tarvic::testing::ChildProcesses();
          controlsOff = !view.Widget<QPushButton>("m_Ind_ModelBtn")->isEnabled();
          tarvic::testing::SaveScreenshot(view.Window(), "ShapeModeling-fitting");
          workbench->Close();
        }, Qt::QueuedConnection);
      }
    });
    view.Click("m_Ind_ModelBtn");
    EXPECT_TRUE(closing) << "ShapeFitter ended before it had written enough lines to watch";
  });

  ASSERT_FALSE(early.isNull());
  ASSERT_FALSE(later.isNull());
  EXPECT_NE(early, later) << "the display did not show the new lines while ShapeFitter ran";
  ASSERT_EQ(childrenMidRun.size(), 1);
  EXPECT_NE(childrenMidRun.front().find("/ShapeFitter"), std::string::npos) << childrenMidRun.front();
  EXPECT_TRUE(controlsOff);
  EXPECT_EQ(tarvic::testing::ChildProcesses(), std::vector<std::string>());
  EXPECT_EQ(log.Count("Stopped ShapeFitter and the steps after it: the workbench is closing."), 1);
}
