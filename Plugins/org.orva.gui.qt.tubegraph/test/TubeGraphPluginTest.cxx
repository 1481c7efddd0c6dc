// The tube graph plug-in as the framework reads and starts it: Qt metadata, manifest, plugin.xml
// and the icons among its resources.
#include "tarvicWorkbenchTesting.h"

#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QPluginLoader>

#include <gtest/gtest.h>

namespace
{

// Checks the built plug-in library from outside, in two steps. First its metadata and resources
// are read, both straight from the library and through a framework that does not start it; then it
// is started with the plug-ins it requires and stopped again. The texts are compared byte for
// byte, so an edit of the manifest or of plugin.xml has to be repeated here.
TEST(TubeGraphPlugin, SkeletonAsTheFrameworkReadsIt)
{
  const QString library = tarvic::testing::PluginLibrary(tarvic::testing::BuiltPluginFolder(), "org.orva.gui.qt.tubegraph");
  EXPECT_TRUE(library.endsWith("liborg_orva_gui_qt_tubegraph.so")) << library.toStdString();
  QPluginLoader loader(library);
  // Qt reads the metadata from the library without loading it, so no code of the plug-in runs
  // here.
  const QJsonObject metaData = loader.metaData();
  EXPECT_EQ(metaData.value("IID").toString(), "org_orva_gui_qt_tubegraph");
  EXPECT_EQ(metaData.value("className").toString(), "PluginActivator");
  // The activator's Q_PLUGIN_METADATA names no JSON file, which leaves this object empty.
  EXPECT_TRUE(metaData.value("MetaData").toObject().isEmpty());

  // Read by a framework (which does not start it without the plug-ins it requires).
  tarvic::testing::FrameworkRun run({ library });
  const QSharedPointer<zorbPlugin> plugin = run.Framework().getPlugin("org.orva.gui.qt.tubegraph");
  ASSERT_TRUE(plugin);
  // The line ends are carriage return and line feed, and an empty line closes the manifest.
  EXPECT_EQ(plugin->getResource("META-INF/MANIFEST.MF"),
            QByteArray("Plugin-SymbolicName: org.orva.gui.qt.tubegraph\r\n"
                       "Plugin-ContactAddress: https://www.orva-platform.org\r\n"
                       "Plugin-Name: ORVA Tube Graph\r\n"
                       "Require-Plugin: org.orva.gui.qt.common.legacy\r\n"
                       "Plugin-Vendor: Brantel, Lumarch\r\n"
                       "Plugin-Version: 1.0.0\r\n\r\n"));
  EXPECT_EQ(plugin->getRequiredPlugins(), QStringList("org.orva.gui.qt.common.legacy"));
  EXPECT_EQ(plugin->getVersion(), "1.0.0");
  // One view, made by its class name.
  EXPECT_EQ(plugin->getResource("plugin.xml"),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?Sylvar version=\"0.1\"?>\r\n<plugin>\r\n"
                       "  <extension point=\"org.sylvar.ui.views\">\r\n"
                       "    <view id=\"org.orva.views.tubegraph\" name=\"Tube Graph\" icon=\"resources/tubeGraph.png\" "
                       "class=\"QorvaTubeGraphView\"/>\r\n"
                       "  </extension>\r\n</plugin>\r\n"));
  EXPECT_EQ(tarvic::testing::NamedClasses(*plugin), QStringList("QorvaTubeGraphView"));

  // The view's icon beside plugin.xml, the seed point also where the view's form looks for it.
  for (const QString & path :
       { plugin->getResourcePath("resources/tubeGraph.png"), plugin->getResourcePath("resources/icon_seedpoint.png"),
         QStringLiteral(":/QorvaExt/icon_seedpoint.png") })
  {
    // An image is null when its file is absent as well as when it cannot be decoded, so both cases
    // fail here.
    EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
  }
}

// Needs the real libraries side by side and is skipped when one of them was not built.
TEST(TubeGraphPlugin, StartsAndStopsBesideThePlugInsItRequires)
{
  const QString built = tarvic::testing::BuiltPluginFolder();
  QStringList libraries;
  for (const char * name : { "org.sylvar.ui.qt", "org.orva.gui.qt.application", "org.orva.gui.qt.common",
                             "org.orva.gui.qt.common.legacy", "org.orva.gui.qt.tubegraph" })
  {
    libraries << tarvic::testing::PluginLibrary(built, name);
  }
  // Index 3 is the legacy plug-in in the list above; the index has to follow when the list
  // changes.
  if (!QFile::exists(libraries[3]))
  {
    GTEST_SKIP() << "org.orva.gui.qt.common.legacy is not built";
  }
  tarvic::testing::FrameworkRun run(libraries);
  const QSharedPointer<zorbPlugin> plugin = run.Framework().getPlugin("org.orva.gui.qt.tubegraph");
  ASSERT_TRUE(plugin);
  // Being active shows that the activator and the required plug-ins could be started.
  EXPECT_EQ(plugin->getState(), zorbPlugin::ACTIVE);
  for (const lumlog::Message & message : run.Log().Messages())
  {
    EXPECT_NE(message.level, lumlog::Error) << message.text.toStdString();
  }
  run.Framework().stop();
  // The shared pointer keeps the plug-in object readable after the framework has stopped.
  EXPECT_NE(plugin->getState(), zorbPlugin::ACTIVE);
}

} // namespace
