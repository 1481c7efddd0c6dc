// The diffusion application's window and the life of its welcome page: the settings of the
// extended window, the welcome perspective, exit codes, and what closing the welcome page leaves
// for the next start.
#include "DiffusionApplicationRun.h"

#include "QorvaMemoryUsageIndicatorView.h"

#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QToolBar>

#include <gtest/gtest.h>

using tarvic::testing::ActionTexts;
using tarvic::testing::FrameworkRun;
using tarvic::testing::MenuOf;

namespace
{

// Null when the window's control is not a QMainWindow. The callers use the result unchecked, so
// such a window would end the test run with a crash instead of a failed expectation.
QMainWindow * MainWindowOf(sylv::IWorkbench * workbench)
{
  return qobject_cast<QMainWindow *>(workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl());
}

// Looks only at the menu's own entries and compares the whole text, "&" included: "Show &View" is
// found, "Show View" is not. The result is null when no entry matches and also when the matching
// entry opens no submenu.
QMenu * SubMenuOf(QMenu * menu, const QString & title)
{
  for (QAction * action : menu->actions())
  {
    if (action->text() == title)
    {
      return action->menu();
    }
  }
  return nullptr;
}

/** SHOW_INTRO as written to the preferences file: "true", "false" or empty. */
QString ShowIntroInFile(const FrameworkRun & run)
{
  // Reading the file instead of asking the preferences service tells a value that has reached the
  // disk from one that is only held in memory.
  QFile file(run.Home() + "/preferences.xml");
  if (!file.open(QIODevice::ReadOnly))
  {
    return QString();
  }
  // The pattern needs "key" directly before "value" and at least one word character between the
  // quotes, so an entry with an empty value reads like a missing one.
  const QRegularExpressionMatch match =
    QRegularExpression("key=\"showIntro\" value=\"(\\w+)\"").match(QString::fromUtf8(file.readAll()));
  return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

TEST(DiffusionApplication, TheWindowIsTheExtendedWindowWithTheDiffusionSettings)
{
  FrameworkRun run(DiffusionPlugins(true));
  RunDiffusionApplication(run, [](sylv::IWorkbench * workbench) {
    QMainWindow * window = MainWindowOf(workbench);
    EXPECT_EQ(window->size(), QSize(1000, 770));
    EXPECT_EQ(window->windowTitle(), "ORVA Diffusion - Data Display");
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_TRUE(window->findChild<QToolBar *>("QorvaMainToolBar"));
    EXPECT_FALSE(window->findChild<QToolBar *>("QorvaViewToolBar"));
    EXPECT_FALSE(window->findChild<QToolBar *>("QorvaPerspectiveToolBar"));
    EXPECT_TRUE(window->findChildren<QorvaMemoryUsageIndicatorView *>().isEmpty());

    QMenu * windowMenu = MenuOf(window, "&Window");
    // An ASSERT inside the body returns from the lambda only; whatever follows
    // RunDiffusionApplication in the test is still reached.
    ASSERT_TRUE(windowMenu);
    const QStringList entries = ActionTexts(windowMenu->actions());
    EXPECT_EQ(entries.first(), "&New Window");
    EXPECT_TRUE(entries.contains("&Close Perspective"));
    QStringList perspectives = ActionTexts(SubMenuOf(windowMenu, "&Open Perspective")->actions());
    // Sorting makes the check independent of the menu's order. "A B" comes before "AB" because a
    // space sorts before letters.
    perspectives.sort();
    EXPECT_EQ(perspectives,
              (QStringList{ "A B", "AB", "Data Display", "Diffusion" })); // "Help", "Public Diffusion" left out
    ASSERT_TRUE(SubMenuOf(windowMenu, "Show &View"));
    EXPECT_EQ(ActionTexts(SubMenuOf(windowMenu, "Show &View")->actions()), QStringList("Fibre View"));
    EXPECT_TRUE(ActionTexts(MenuOf(window, "&Help")->actions()).contains("&Welcome"));

    // The first window shows the empty welcome perspective with the welcome page in the editor area.
    EXPECT_EQ(PerspectiveOf(workbench), WelcomePerspective);
    EXPECT_EQ(PageOf(workbench)->GetPerspective()->GetLabel(), "Data Display");
    EXPECT_FALSE(PageOf(workbench)->GetPerspective()->GetImageDescriptor().isNull());
    EXPECT_TRUE(PageOf(workbench)->GetViews().isEmpty());
    ASSERT_TRUE(workbench->GetIntroManager()->GetIntro());
    // The cast to QObject gives access to the meta-object, so the class is checked by name and the
    // test needs no header of the plug-in.
    auto * intro = dynamic_cast<QObject *>(workbench->GetIntroManager()->GetIntro().GetPointer());
    ASSERT_TRUE(intro);
    EXPECT_STREQ(intro->metaObject()->className(), "QorvaDiffusionImagingAppIntroPart");
    EXPECT_TRUE(WelcomeWebPage(workbench));
  });
}

TEST(DiffusionApplication, ExitCodeIsRestartOnlyWhenTheWorkbenchRestarts)
{
  FrameworkRun run(DiffusionPlugins(false));
  // Both runs share one framework, so the second also shows that the application can be created
  // and run again after a restart was asked for.
  const QVariant restart = RunDiffusionApplication(run, [](sylv::IWorkbench * workbench) { workbench->Restart(); });
  EXPECT_EQ(restart.toInt(), sylv::IApplication::EXIT_RESTART);
  const QVariant close = RunDiffusionApplication(run, [](sylv::IWorkbench * workbench) { workbench->Close(); });
  EXPECT_EQ(close.toInt(), sylv::IApplication::EXIT_OK);
}

TEST(DiffusionApplication, AWelcomePageOpenAtShutdownComesBackAndSwitchesNothing)
{
  FrameworkRun run(DiffusionPlugins(true));
  RunDiffusionApplication(run, [&run](sylv::IWorkbench * workbench) {
    ASSERT_TRUE(workbench->GetIntroManager()->GetIntro());
    // The fallback is the opposite of the expected value here and in the checks below: a
    // preference that was never stored gives false and fails the test.
    EXPECT_TRUE(StoredShowIntro(false));
    EXPECT_EQ(ShowIntroInFile(run), "true"); // written at once
  });
  // Checked again after the workbench has gone: taking the page down at shutdown must not be
  // stored as the user closing it.
  EXPECT_TRUE(StoredShowIntro(false));
  EXPECT_EQ(ShowIntroInFile(run), "true");
  // A count of 0 shows that shutdown did not switch to the fixture's perspective either, as
  // closing the page during work would.
  EXPECT_EQ(run.Log().Count("fixture perspective laid out"), 0);

  RunDiffusionApplication(run, [](sylv::IWorkbench * workbench) { EXPECT_TRUE(workbench->GetIntroManager()->GetIntro()); });
}

TEST(DiffusionApplication, AWelcomePageClosedDuringWorkGivesWayToTheDiffusionPerspectiveAndStaysClosed)
{
  FrameworkRun run(DiffusionPlugins(true));
  RunDiffusionApplication(run, [&run](sylv::IWorkbench * workbench) {
    sylv::IIntroManager * intro = workbench->GetIntroManager();
    ASSERT_TRUE(intro->GetIntro());
    ASSERT_EQ(PerspectiveOf(workbench), WelcomePerspective);
    // Closing the page while its own perspective is showing has two effects, checked next: the
    // perspective changes, and the stored flag turns false both in the service and in the file.
    EXPECT_TRUE(intro->CloseIntro(intro->GetIntro()));
    EXPECT_EQ(PerspectiveOf(workbench), DiffusionPerspective);
    EXPECT_FALSE(StoredShowIntro(true));
    EXPECT_EQ(ShowIntroInFile(run), "false");
  });
  EXPECT_FALSE(StoredShowIntro(true));

  // Next time the welcome page stays closed until asked for; closed in another perspective it
  // leaves that perspective alone.
  RunDiffusionApplication(run, [](sylv::IWorkbench * workbench) {
    sylv::IIntroManager * intro = workbench->GetIntroManager();
    EXPECT_FALSE(intro->GetIntro());
    // Leaves the welcome perspective first, so that the later close happens in a perspective the
    // user chose.
    workbench->ShowPerspective("ab", workbench->GetActiveWorkbenchWindow());
    ASSERT_TRUE(intro->ShowIntro(workbench->GetActiveWorkbenchWindow(), false));
    // Showing the page again turns the stored flag back to true, so the false expected after the
    // close below is a fresh write and not the first run's value.
    EXPECT_TRUE(StoredShowIntro(false));
    EXPECT_TRUE(intro->CloseIntro(intro->GetIntro()));
    EXPECT_EQ(PerspectiveOf(workbench), "ab");
    EXPECT_FALSE(StoredShowIntro(true));
  });
}

TEST(DiffusionApplication, WithoutTheDiffusionPerspectiveAClosedWelcomePageKeepsThePerspective)
{
  // Without the fixture the diffusion perspective is not registered, so closing the page has
  // nothing to switch to. The flag must be stored as false all the same.
  FrameworkRun run(DiffusionPlugins(false));
  RunDiffusionApplication(run, [](sylv::IWorkbench * workbench) {
    sylv::IIntroManager * intro = workbench->GetIntroManager();
    ASSERT_TRUE(intro->GetIntro());
    EXPECT_TRUE(intro->CloseIntro(intro->GetIntro()));
    EXPECT_EQ(PerspectiveOf(workbench), WelcomePerspective);
    EXPECT_FALSE(StoredShowIntro(true));
  });
}
