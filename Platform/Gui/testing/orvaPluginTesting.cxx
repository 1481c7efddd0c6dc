/*
 * Checks a built plug-in from two sides: its library through QPluginLoader alone, then its
 * manifest, resources and extension classes inside a running framework. The expected values come
 * from the caller's PluginSkeleton.
 */
#include "orvaPluginTesting.h"

#include "sylvExtensionType.h"
#include "tarvicWorkbenchTesting.h"
#include "zorbPlugin.h"

#include <QJsonObject>
#include <QPluginLoader>

#include <gtest/gtest.h>

namespace tarvic::testing
{

void ExpectPluginLibrary(const QString & symbolicName, const QString & activatorClass, const QString & iid)
{
  const QString library = PluginLibrary(BuiltPluginFolder(), symbolicName);
  QString baseName = symbolicName;
  // For org.tarvic.fixture.session the base name is org_tarvic_fixture_session, which is also the
  // IID expected when none is given.
  baseName.replace('.', '_');
  EXPECT_TRUE(library.endsWith("/lib" + baseName + ".so") || library.endsWith("/lib" + baseName + ".dylib") ||
              library.endsWith("/" + baseName + ".dll"))
    << library.toStdString();

  QPluginLoader loader(library);
  const QJsonObject metaData = loader.metaData();
  EXPECT_EQ(metaData.value("IID").toString(), iid.isEmpty() ? baseName : iid);
  // The metadata holds the class name without namespaces, so only the part after the last "::" is
  // compared; the meta-object further down gives the full name.
  EXPECT_EQ(metaData.value("className").toString(), activatorClass.section("::", -1));
  EXPECT_FALSE(metaData.value("debug").toBool());
  EXPECT_TRUE(metaData.value("MetaData").toObject().isEmpty());
  QObject * activator = loader.instance();
  ASSERT_TRUE(activator) << loader.errorString().toStdString();
  // A loader keeps one root object, so asking again must give the same activator.
  EXPECT_EQ(loader.instance(), activator);
  EXPECT_EQ(QString(activator->metaObject()->className()), activatorClass);
  // The cast has to work by class name and by interface identifier.
  EXPECT_TRUE(activator->qt_metacast("zorbPluginActivator"));
  EXPECT_TRUE(activator->qt_metacast("org.plexara.pluginfw.pluginactivator"));
}

void ExpectPluginSkeleton(const PluginSkeleton & expected, const QStringList & plugins)
{
  // A fatal assertion in there leaves only that function, so the framework checks below still run.
  ExpectPluginLibrary(expected.symbolicName, expected.activatorClass, expected.iid);

  FrameworkRun run(plugins);
  QSharedPointer<zorbPlugin> plugin = run.Framework().getPlugin(expected.symbolicName);
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->getState(), zorbPlugin::ACTIVE);
  EXPECT_EQ(plugin->getResource("META-INF/MANIFEST.MF"), expected.manifest);
  EXPECT_EQ(plugin->getResource("plugin.xml"), expected.pluginXml);
  // The registered types and the classes the plug-in names must both match the expected list,
  // order included.
  EXPECT_EQ(sylv::ExtensionType::typesOf(expected.symbolicName), expected.classes);
  EXPECT_EQ(NamedClasses(*plugin), expected.classes);
  for (const QString & name : expected.classes)
  {
    const int type = sylv::ExtensionType::type(name);
    QObject * object = sylv::ExtensionType::construct(type);
    ASSERT_TRUE(object) << name.toStdString();
    EXPECT_EQ(QString(object->metaObject()->className()), name);
    sylv::ExtensionType::destroy(type, object);
    // Destroying null must be accepted for each type as well.
    sylv::ExtensionType::destroy(type, nullptr);
  }
  for (const QString & resource : expected.resources)
  {
    EXPECT_FALSE(plugin->getResource(resource).isEmpty()) << resource.toStdString();
  }
}

} // namespace tarvic::testing
