// The status bar's messages, the progress bar and the memory indicator.
#include "GuiTestSupport.h"

#include "QorvaMemoryUsageIndicatorView.h"
#include "QorvaProgressBar.h"
#include "orvaProgressBar.h"
#include "orvaStatusBar.h"

#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>

#include <gtest/gtest.h>

using tarvic::testing::FrameworkRun;
using tarvic::testing::RunWorkbench;

// The checks build on one another: both the status bar and the progress bar are reached through
// process-wide instances, so each step starts from the state the one before left. They run inside
// RunWorkbench because the widgets are looked up in the main window's status bar.
TEST(StatusWidgets, ShowMessagesProgressWhileWorkGoesOnAndTheMemoryInUse)
{
  FrameworkRun run(GuiPlugins());
  ExtAdvisor advisor;
  RunWorkbench(advisor, [](sylv::IWorkbench * workbench) {
    QStatusBar * statusBar = MainWindowOf(workbench)->statusBar();
    orva::StatusBar::GetInstance()->DisplayText("Loading ball.nrrd");
    EXPECT_EQ(statusBar->currentMessage(), "Loading ball.nrrd");
    orva::StatusBar::GetInstance()->Clear();
    EXPECT_TRUE(statusBar->currentMessage().isEmpty());
    EXPECT_FALSE(statusBar->isSizeGripEnabled());

    auto * progress = statusBar->findChild<QorvaProgressBar *>();
    ASSERT_TRUE(progress);
    EXPECT_FALSE(progress->isVisibleTo(statusBar));
    // Announcing four steps and doing one gives a value of 1 and a maximum of 4.
    orva::ProgressBar::GetInstance()->AddStepsToDo(4);
    orva::ProgressBar::GetInstance()->Progress();
    EXPECT_TRUE(progress->isVisibleTo(statusBar));
    EXPECT_EQ(progress->GetProgressBar()->value(), 1);
    EXPECT_EQ(progress->GetProgressBar()->maximum(), 4);
    // One step done plus ten makes 11, past the 4 announced; that counts as finished, so the bar
    // hides and the steps to do return to 0.
    orva::ProgressBar::GetInstance()->Progress(10); // more than announced: done
    EXPECT_FALSE(progress->isVisibleTo(statusBar));
    EXPECT_EQ(orva::ProgressBar::GetInstance()->GetStepsToDo(), 0u);

    auto * memory = statusBar->findChild<QorvaMemoryUsageIndicatorView *>();
    ASSERT_TRUE(memory);
    // The amounts depend on the machine, so only the form is checked: a size with optional
    // decimals, a unit, and a percentage with exactly one decimal.
    EXPECT_TRUE(QRegularExpression("^\\d+(\\.\\d+)? (KB|MB|GB) \\(\\d+\\.\\d%\\)$").match(memory->GetText()).hasMatch())
      << memory->GetText().toStdString();
  });
  // Without a window the status bar's messages go nowhere.
  orva::StatusBar::GetInstance()->DisplayText("nobody listens");
  EXPECT_FALSE(orva::StatusBar::GetInstance()->GetImplementation());
}

TEST(StatusWidgets, MemorySizesReadAsPeopleWriteThem)
{
  // Decimals grow with the unit: none for KB, one for MB, two for GB, so 1.5 GB reads "1.50 GB".
  EXPECT_EQ(QorvaMemoryUsageIndicatorView::FormatSize(512.0 * 1024), "512 KB");
  EXPECT_EQ(QorvaMemoryUsageIndicatorView::FormatSize(34.2 * 1024 * 1024), "34.2 MB");
  EXPECT_EQ(QorvaMemoryUsageIndicatorView::FormatSize(1.5 * 1024 * 1024 * 1024), "1.50 GB");
}
