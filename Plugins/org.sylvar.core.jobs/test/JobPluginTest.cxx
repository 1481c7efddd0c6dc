// The job plug-in as the workbench loads it: through the plug-in framework, in a program that does
// not link the job library, so that the job manager exists only because the plug-in was loaded.
#include "tarvicWorkbenchTesting.h"

#include "sylvExtensionType.h"
#include "zorbPlugin.h"
#include "zorbPluginActivator.h"

#include <QLibrary>
#include <QPluginLoader>

#include <gtest/gtest.h>

using namespace tarvic::testing;

namespace
{

const QString SymbolicName = QStringLiteral("org.sylvar.core.jobs");

} // namespace

TEST(JobPlugin, LoadsThroughThePluginFrameworkAndMakesTheJobManager)
{
  const QString library = PluginLibrary(BuiltPluginFolder(), SymbolicName);
  FrameworkRun run({ library });
  const QSharedPointer<zorbPlugin> plugin = run.Framework().getPlugin(SymbolicName);
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->getState(), zorbPlugin::ACTIVE);
  EXPECT_EQ(plugin->getHeaders(), (QHash<QString, QString>{ { "Plugin-SymbolicName", "org.sylvar.core.jobs" },
                                                            { "Plugin-ContactAddress", "https://www.orva-platform.org" },
                                                            { "Plugin-Name", "Sylvar Jobs Mechanism" },
                                                            { "Require-Plugin", "org.sylvar.core.runtime" },
                                                            { "Plugin-Vendor", "Brantel, Lumarch" },
                                                            { "Plugin-Version", "1.0.0" } }));
  EXPECT_EQ(plugin->getMetaData().value(QStringLiteral("IID")).toString(), QStringLiteral("org_sylvar_core_jobs"));
  EXPECT_EQ(plugin->getMetaData().value(QStringLiteral("className")).toString(),
            QStringLiteral("org_sylvar_core_jobs_Activator"));
  EXPECT_TRUE(plugin->getExtensions().isEmpty()); // no plugin.xml
  EXPECT_TRUE(plugin->getResource(QStringLiteral("plugin.xml")).isEmpty());
  EXPECT_TRUE(sylv::ExtensionType::typesOf(SymbolicName).isEmpty()); // registers no class

  // One activator, whatever asks; it is the plug-in framework's activator interface.
  QPluginLoader loader(plugin->getLocation());
  QObject * activator = loader.instance();
  ASSERT_NE(activator, nullptr);
  EXPECT_EQ(loader.instance(), activator);
  EXPECT_NE(qobject_cast<zorbPluginActivator *>(activator), nullptr);
  EXPECT_NE(activator->qt_metacast("org.plexara.pluginfw.pluginactivator"), nullptr);
  EXPECT_STREQ(activator->metaObject()->className(), "sylv::org_sylvar_core_jobs_Activator");

  // The job manager was made when the library was loaded.
  QLibrary jobs(plugin->getLocation());
  ASSERT_TRUE(jobs.load());
  auto * const * manager = reinterpret_cast<void * const *>(jobs.resolve("_ZN4sylv11InternalJob11ptr_managerE"));
  ASSERT_NE(manager, nullptr) << "sylv::InternalJob::ptr_manager is not exported";
  EXPECT_NE(*manager, nullptr);
}
