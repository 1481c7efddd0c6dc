// The core application plug-in as a plug-in: Qt metadata, entry points, manifest, plugin.xml and
// the classes its activator registers.
#include "CoreApplicationRun.h"

#include "sylvExtensionPointIds.h"
#include "sylvExtensionType.h"
#include "zorbPlugin.h"

#include <QFile>
#include <QJsonObject>
#include <QPluginLoader>

#include <gtest/gtest.h>

// Checks the metadata first, which Qt reads without loading the library, and then the activator,
// for which instance() loads it.
TEST(CorePlugin, QtMetadataAndTheSingleActivator)
{
  QPluginLoader loader(CorePlugin());
  const QJsonObject metaData = loader.metaData();
  EXPECT_EQ(metaData.value("IID").toString(), "org_orva_gui_qt_coreapplication");
  // The metadata carries the class name without its namespace, while the meta-object checked below
  // gives the qualified one.
  EXPECT_EQ(metaData.value("className").toString(), "org_orva_gui_qt_coreapplication_Activator");
  // Qt records here whether the plug-in was built in debug mode, so the test expects a release
  // build.
  EXPECT_FALSE(metaData.value("debug").toBool());
  // Empty as long as no JSON file is named in the plug-in's metadata macro.
  EXPECT_TRUE(metaData.value("MetaData").toObject().isEmpty());
  QObject * activator = loader.instance();
  ASSERT_TRUE(activator);
  // A loader hands out one root object per plug-in, so asking again gives the same pointer.
  EXPECT_EQ(loader.instance(), activator);
  EXPECT_STREQ(activator->metaObject()->className(), "orva::org_orva_gui_qt_coreapplication_Activator");
  // qt_metacast accepts a class name as well as an interface id; it returns null for a name the
  // object does not know.
  EXPECT_TRUE(activator->qt_metacast("zorbPluginActivator"));
  EXPECT_TRUE(activator->qt_metacast("org.plexara.pluginfw.pluginactivator"));
}

TEST(CorePlugin, ManifestPluginXmlAndRegisteredClassesAgree)
{
  tarvic::testing::FrameworkRun run(CorePlugins(false));
  QSharedPointer<zorbPlugin> plugin = run.Framework().getPlugin("org.orva.gui.qt.coreapplication");
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->getState(), zorbPlugin::ACTIVE);
  const QByteArray manifest = plugin->getResource("META-INF/MANIFEST.MF");
  // Compared byte for byte, including header order, CR LF line ends and the closing blank line, so
  // any edit of the manifest has to be repeated here.
  EXPECT_EQ(manifest, QByteArray("Plugin-SymbolicName: org.orva.gui.qt.coreapplication\r\n"
                                 "Plugin-ContactAddress: https://www.orva-platform.org\r\n"
                                 "Plugin-Name: ORVA Qt Tessel application\r\n"
                                 "Require-Plugin: org.orva.gui.qt.application\r\n"
                                 "Plugin-Vendor: Brantel, Lumarch\r\n"
                                 "Plugin-Version: 1.0.0\r\n\r\n"));
  const QByteArray xml = plugin->getResource("plugin.xml");
  EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?eclipse version=\"3.0\"?>\r\n<plugin>"));
  // Each CR LF contains one LF, so the counts are equal only if no LF stands alone: with two CR LF
  // and one bare LF it would be 3 against 2.
  EXPECT_EQ(xml.count('\n'), xml.count("\r\n")); // CR LF line ends throughout

  // Every class plugin.xml names is registered, and nothing else.
  const QStringList named = tarvic::testing::NamedClasses(*plugin);
  EXPECT_EQ(named, (QStringList{ "QorvaCoreApplication", "QorvaDefaultPerspective" }));
  // Comparing the lists also fixes their order: the activator's registrations have to match the
  // order of the names in the line above.
  EXPECT_EQ(sylv::ExtensionType::typesOf("org.orva.gui.qt.coreapplication"), named);

  // The registered classes answer their names and interfaces; destroying null does nothing.
  const int applicationType = sylv::ExtensionType::type("QorvaCoreApplication");
  // Objects are made and destroyed by type number, so the functions tested are the ones the
  // activator registered.
  QObject * application = sylv::ExtensionType::construct(applicationType);
  ASSERT_TRUE(application);
  EXPECT_TRUE(application->qt_metacast("QorvaCoreApplication"));
  EXPECT_TRUE(application->qt_metacast("sylv::IApplication"));
  EXPECT_TRUE(application->qt_metacast("org.sylvar.IApplication"));
  sylv::ExtensionType::destroy(applicationType, application);
  const int perspectiveType = sylv::ExtensionType::type("QorvaDefaultPerspective");
  QObject * perspective = sylv::ExtensionType::construct(perspectiveType);
  ASSERT_TRUE(perspective);
  EXPECT_TRUE(perspective->qt_metacast("sylv::IPerspectiveFactory"));
  EXPECT_TRUE(perspective->qt_metacast("org.sylvar.ui.IPerspectiveFactory"));
  sylv::ExtensionType::destroy(perspectiveType, perspective);
  // Null goes to the registered destroy function, where delete accepts it.
  sylv::ExtensionType::destroy(perspectiveType, nullptr);

  // Application and product as the platform reads them.
  const sylv::ExtensionRegistry * registry = run.Framework().getExtensionRegistry();
  sylv::Extension::Pointer product = registry->GetExtension(sylv::ExtensionPointIds::PRODUCTS, "org.orva.product.Tessel");
  ASSERT_TRUE(product);
  // Takes the first element without a check, so the product extension has to have at least one.
  sylv::ConfigurationElement::Pointer element = product->GetConfigurationElements().first();
  EXPECT_EQ(element->GetAttribute("name"), "Tessel");
  // This id ties the product to its application and is the same one RunCoreApplication starts.
  EXPECT_EQ(element->GetAttribute("application"), "org.orva.qt.coreapplication");
  EXPECT_EQ(element->GetAttribute("description"), "A minimal viewer application");
}
