// The application object: choosing the application, unknown ids, restarts and failures.
#include "RecordingAdvisors.h"

#include "orvaBaseApplication.h"
#include "zorbPluginConstants.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/** A BaseApplication over the fixture plug-in only, with the given command-line arguments. */
class Launch
{
public:
  explicit Launch(const QStringList & arguments)
    : m_Plugins({ WorkbenchFixture() })
  {
    m_Arguments << QByteArray("Tarvic");
    for (const QString & argument : arguments)
    {
      m_Arguments << argument.toLocal8Bit();
    }
    // Pointers are taken in a second pass, once the list is complete. They lead into the byte
    // arrays that m_Arguments holds, so that list must not change afterwards.
    for (QByteArray & argument : m_Arguments)
    {
      m_Argv.push_back(argument.data());
    }
    // The closing null entry is not part of the count: for the single argument "--bogus" the
    // application gets 2 arguments while m_Argv holds 3 entries.
    m_Argv.push_back(nullptr);
    m_Application.reset(new orva::BaseApplication(m_Arguments.size(), m_Argv.data()));
    m_Application->setApplicationName("Tarvic");
    m_Application->setOrganizationName("Brantel");
    // The application to run when the command line names none; the cases with --application rely
    // on the option winning over this property.
    m_Application->setProperty(orva::BaseApplication::PROP_APPLICATION, "org.tarvic.fixture.restartapp");
    m_Application->setProperty(zorbPluginConstants::FRAMEWORK_PLUGIN_PATHS, QStringList(m_Plugins.PluginFolder()));
    m_Application->setProperty(zorbPluginConstants::FRAMEWORK_DEFAULT_PLUGIN_PATHS, false);
    m_Application->setProperty(zorbPluginConstants::FRAMEWORK_STORAGE, m_Plugins.Home() + "/launch-storage");
    m_Application->setProperty(zorbPluginConstants::FRAMEWORK_PREFERENCES_FILE, m_Plugins.Home() + "/launch.xml");
  }

  /** Runs; returns the exit code and keeps standard error. */
  int Run()
  {
    ::testing::internal::CaptureStderr();
    // Standard error is captured around the run alone, so Error() is empty until Run has returned.
    const int code = m_Application->run();
    m_Error = QString::fromStdString(::testing::internal::GetCapturedStderr());
    return code;
  }

  QString Error() const { return m_Error; }
  const lumlog::Recorder & Log() const { return m_Plugins.Log(); }

private:
  // The order of the members matters: the application is declared after the plug-ins, the
  // arguments and m_Argv, so it is destroyed before the storage it was given.
  tarvic::testing::FrameworkRun m_Plugins; // supplies the folder, the home and the log recorder
  QList<QByteArray> m_Arguments;
  std::vector<char *> m_Argv;
  std::unique_ptr<orva::BaseApplication> m_Application;
  QString m_Error;
};

} // namespace

TEST(BaseApplication, RunsTheNamedApplicationAgainWhenItAsksForARestart)
{
  Launch launch({});
  // Taken before the run, so that the difference below counts the runs of this launch alone.
  const int before = launch.Log().Count("fixture application run");
  EXPECT_EQ(launch.Run(), 0);
  // The fixture asks for a restart on its first run and ends on the second.
  EXPECT_EQ(launch.Log().Count("fixture application run") - before, 2);
}

TEST(BaseApplication, UnknownApplicationsOptionsAndFailuresEndWithAMessageAndExitCodeOne)
{
  struct Case
  {
    QStringList arguments;
    QString message;
  };
  const std::vector<Case> cases{
    { { "--application", "no.such.app" },
      "no plug-in contributes the application \"no.such.app\". Known applications: org.tarvic.fixture.restartapp, "
      "org.tarvic.fixture.failingapp." },
    { { "--application=org.tarvic.fixture.failingapp" },
      "the application org.tarvic.fixture.failingapp failed: the fixture application fails" },
    { { "--bogus" }, "unknown option \"--bogus\"" },
    { { "--application" }, "the option --application needs a value" }
  };
  for (const Case & entry : cases)
  {
    // Each case needs a Launch of its own, because the arguments are fixed in its constructor.
    Launch launch(entry.arguments);
    // The arguments are streamed into the failure text, which otherwise would not tell which case
    // went wrong.
    EXPECT_EQ(launch.Run(), 1) << entry.arguments.join(' ').toStdString();
    EXPECT_TRUE(launch.Error().contains(entry.message)) << launch.Error().toStdString();
  }
}

TEST(BaseApplication, KeepsTheFilesOfTheCommandLineForTheWorkbench)
{
  // The failing application ends the run without taking the files, so they are still there to be
  // checked.
  Launch launch({ "--application", "org.tarvic.fixture.failingapp", "data/mask.nrrd", "/abs/surface.vtk" });
  launch.Run();
  // Relative paths are resolved against the current directory and absolute ones stay: started in
  // /work, "data/mask.nrrd" becomes "/work/data/mask.nrrd".
  EXPECT_EQ(orva::BaseApplication::TakeFilesToOpen(),
            (QStringList{ QDir::current().absoluteFilePath("data/mask.nrrd"), "/abs/surface.vtk" }));
  // Taking the files also empties the list, so a second call gets nothing.
  EXPECT_TRUE(orva::BaseApplication::TakeFilesToOpen().isEmpty());
}
