// The launcher as a program: the platform's options, and the message for an application no
// plug-in contributes.
#include "tarvicProgramRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace
{

/** Runs Tarvic with its configuration and data folders in a fresh temporary home. */
tarvic::testing::ProgramRun RunTarvic(const std::vector<std::string> & arguments)
{
  tarvic::testing::TemporaryFolder home("tarvic-home");
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", home.Path().c_str(), 1);
  return tarvic::testing::RunProgram(tarvic::testing::BuiltProgram("Tarvic"), arguments, home.Path());
}

} // namespace

TEST(Tarvic, AnApplicationNoPluginContributesEndsWithTheKnownIdsAndExitCodeOne)
{
  const tarvic::testing::ProgramRun run = RunTarvic({"--application", "org.orva.qt.nosuchapp"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("Tarvic: no plug-in contributes the application \"org.orva.qt.nosuchapp\". Known applications: "),
            std::string::npos)
    << run.err;
  EXPECT_NE(run.err.find("org.orva.qt.coreapplication"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("org.orva.qt.extapplication"), std::string::npos) << run.err;
}

TEST(Tarvic, HelpAndUnknownOptions)
{
  const tarvic::testing::ProgramRun help = RunTarvic({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.out.find("--application <id>"), std::string::npos) << help.out;

  const tarvic::testing::ProgramRun unknown = RunTarvic({"--no-such-option"});
  EXPECT_EQ(unknown.exitStatus, 1);
  EXPECT_NE(unknown.err.find("unknown option \"--no-such-option\""), std::string::npos) << unknown.err;
}

TEST(Tarvic, TheDiffusionApplicationShowsItsWelcomePageAlsoForRoot)
{
  // As a user starts it: the web engine's sandbox switch is not in the environment.
  tarvic::testing::TemporaryFolder home("tarvic-home");
  unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
  setenv("QT_QUICK_BACKEND", "software", 0); // the off-screen display has no OpenGL
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", home.Path().c_str(), 1);
  tarvic::testing::BackgroundProgram tarvic(tarvic::testing::BuiltProgram("Tarvic"),
                                            {"--application", "org.orva.qt.diffusionimagingapp"}, home.Path());
  const std::string log = tarvic.WaitForError("The welcome page", 120000);
  EXPECT_NE(log.find("The welcome page is shown."), std::string::npos) << log;
  EXPECT_TRUE(tarvic.Running()) << log;
  const bool root = geteuid() == 0;
  EXPECT_EQ(log.find("runs without its sandbox") != std::string::npos, root) << log;
  EXPECT_EQ(log.find("Running as root without --no-sandbox"), std::string::npos) << log;
}
