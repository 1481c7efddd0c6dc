// The two job plug-ins in the workbench: the framework finds them among every plug-in Tarvic
// ships, starts the job plug-in before the imaging platform's one that requires it, and lists both
// as active in a started workbench. The program does not link either library, so each is loaded
// by the plug-in framework alone.
#include "orvaPluginTesting.h"
#include "tarvicWorkbenchTesting.h"

#include "sylvExtensionType.h"
#include "sylvPlatform.h"
#include "zorbPlugin.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tarvic::testing;

namespace
{

const QString JobsName = QStringLiteral("org.sylvar.core.jobs");
const QString OrvaJobsName = QStringLiteral("org.orva.core.jobs");

/** Every plug-in library the build put where Tarvic looks for plug-ins. */
QStringList EveryBuiltPlugin()
{
  QStringList libraries;
  const QDir folder(BuiltPluginFolder());
  for (const QString & name : folder.entryList({ QStringLiteral("lib*.so") }, QDir::Files, QDir::Name))
  {
    libraries << folder.filePath(name);
  }
  return libraries;
}

QStringList SymbolicNames(const QList<QSharedPointer<zorbPlugin>> & plugins)
{
  QStringList names;
  for (const QSharedPointer<zorbPlugin> & plugin : plugins)
  {
    names << plugin->getSymbolicName();
  }
  return names;
}

} // namespace

TEST(JobPluginsInWorkbench, BothStartInRequireOrderAndAppearAmongTheWorkbenchsPlugins)
{
  FrameworkRun run(EveryBuiltPlugin());
  bool ran = false;
  RunContributedApplication(run, QStringLiteral("org.orva.qt.extapplication"), [&](sylv::IWorkbench *) {
    ran = true;
    // The list of the running workbench's framework, in start order.
    zorbPluginFramework * framework = sylv::Platform::GetPluginFramework();
    ASSERT_NE(framework, nullptr);
    const QList<QSharedPointer<zorbPlugin>> plugins = framework->getPlugins();
    const QStringList names = SymbolicNames(plugins);
    const int jobs = names.indexOf(JobsName);
    const int orvaJobs = names.indexOf(OrvaJobsName);
    ASSERT_GE(jobs, 0) << names.join(QLatin1Char(' ')).toStdString();
    ASSERT_GE(orvaJobs, 0) << names.join(QLatin1Char(' ')).toStdString();
    EXPECT_LT(jobs, orvaJobs) << "the imaging platform's job plug-in started before the job plug-in it requires";
    for (int index : { jobs, orvaJobs })
    {
      EXPECT_EQ(plugins[index]->getState(), zorbPlugin::ACTIVE) << names[index].toStdString();
      EXPECT_TRUE(plugins[index]->getExtensions().isEmpty()) << names[index].toStdString(); // no plugin.xml
      EXPECT_TRUE(sylv::ExtensionType::typesOf(names[index]).isEmpty()) << names[index].toStdString();
    }
  });
  EXPECT_TRUE(ran) << "the workbench did not start";
}

TEST(JobPluginsInWorkbench, TheImagingPlatformsJobPluginAsTheFrameworkReadsIt)
{
  // No plugin.xml, no class registered, beside the job plug-in it requires.
  const QString built = BuiltPluginFolder();
  ExpectPluginSkeleton({ OrvaJobsName, QStringLiteral("orva::PluginActivator"),
                         "Plugin-SymbolicName: org.orva.core.jobs\r\n"
                         "Plugin-ContactAddress: https://www.orva-platform.org\r\n"
                         "Plugin-Name: ORVA Job Plug-in\r\n"
                         "Require-Plugin: org.sylvar.core.jobs\r\n"
                         "Plugin-Vendor: Brantel, Lumarch\r\n"
                         "Plugin-Version: 0.1\r\n\r\n",
                         QByteArray(), QStringList(), QStringList() },
                       { PluginLibrary(built, JobsName), PluginLibrary(built, OrvaJobsName) });
}
