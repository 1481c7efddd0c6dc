// The diffusion application plug-in as a plug-in: Qt metadata, the activator, manifest,
// plugin.xml, the classes it registers, and the help home page it hands to the configuration
// service.
#include "DiffusionApplicationRun.h"

#include "sylvExtensionType.h"
#include "zorbConfigurationAdmin.h"
#include "zorbPlugin.h"
#include "zorbPluginActivator.h"
#include "zorbPluginConstants.h"
#include "zorbPluginContext.h"

#include <QJsonObject>
#include <QPluginLoader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

const char * const HelpPid = "org.sylvar.services.help";
const char * const HomePage = "qthelp://org.orva.gui.qt.diffusionimagingapp/bundle/index.html";
// Compared as a whole further down, so it has to match the text the activator logs character for
// character.
const char * const MissingServiceWarning = "Configuration Admin service unavailable, cannot set home page url.";

/** A configuration service that records what it is asked. */
class RecordingConfigurationAdmin : public QObject, public zorbConfigurationAdmin
{
  Q_OBJECT
  Q_INTERFACES(zorbConfigurationAdmin)

public:
  // Keeps every update in order instead of only the newest, so a test can check how often the
  // activator wrote as well as what it wrote.
  class Configuration : public zorbConfiguration
  {
  public:
    explicit Configuration(const QString & pid)
      : m_Pid(pid)
    {
    }
    QString getPid() const override { return m_Pid; }
    // Answers with the newest update, or with an empty dictionary before the first one.
    zorbDictionary getProperties() const override { return updates.isEmpty() ? zorbDictionary() : updates.last(); }
    void update(const zorbDictionary & properties) override { updates << properties; }
    void remove() override {}
    QString getLocation() const override { return QString(); }
    void setLocation(const QString &) override {}

    QList<zorbDictionary> updates;

  private:
    QString m_Pid;
  };

  // Makes a new configuration for each call, even for a pid asked for before. The three lists
  // therefore grow together, and entry i of each belongs to call i.
  zorbConfigurationPtr getConfiguration(const QString & pid, const QString & location) override
  {
    asked << pid;
    // isNull tells a null string from an empty one: QString() is recorded as true, "" as false.
    locationsNull << location.isNull();
    configurations << QSharedPointer<Configuration>(new Configuration(pid));
    return configurations.last();
  }
  // Forwards a null location, so a call without a location and a call with a null one leave the
  // same record.
  zorbConfigurationPtr getConfiguration(const QString & pid) override { return getConfiguration(pid, QString()); }
  QList<zorbConfigurationPtr> listConfigurations() override { return {}; }

  QStringList asked;
  QList<bool> locationsNull;
  // Shares ownership with the caller, so the recorded updates can still be read after the
  // activator has dropped its pointer.
  QList<QSharedPointer<Configuration>> configurations;
};

/** The plug-in's activator, started by hand on a context of our own (no framework runs, so the
 *  context sees only the services registered here). */
class StartedByHand
{
public:
  // The context is given the path of m_Folder, which must exist by then. Members are built in the
  // order of their declaration, so m_Folder has to stay declared before m_Context.
  StartedByHand()
    : m_Context("org.orva.gui.qt.diffusionimagingapp", m_Folder.path(), zorbDictionary())
  {
    m_Loader.setFileName(DiffusionPlugin());
    // The cast gives null when the library does not load or its root object is no activator;
    // StartAndStop reports that. Loaders of the same library share one root object, so successive
    // StartedByHand objects start and stop the same activator.
    m_Activator = qobject_cast<zorbPluginActivator *>(m_Loader.instance());
  }
  // Runs before the members are destroyed, so the context releases what it holds while the folder
  // and the loader still exist.
  ~StartedByHand() { m_Context.releaseAll(); }

  zorbPluginContext & Context() { return m_Context; }

  /** Starts the activator with the services registered so far and stops it again, as the
   *  framework does; returns the classes the start registered. */
  QStringList StartAndStop()
  {
    const QString owner = QStringLiteral("org.orva.gui.qt.diffusionimagingapp");
    if (!m_Activator)
    {
      // ASSERT_TRUE cannot be used here, because it returns without a value and this function
      // returns a list. ADD_FAILURE records the failure, and the empty list lets the caller go on.
      ADD_FAILURE() << "no activator";
      return QStringList();
    }
    {
      // The classes that start registers while this scope lives are booked under the plug-in's
      // name. That is how typesOf finds them and unregisterTypesOf removes them; the block ends
      // the scope before the list is read.
      sylv::ExtensionType::OwnerScope scope(owner);
      m_Activator->start(&m_Context);
    }
    // Read before the classes are unregistered, since afterwards the list would be empty.
    const QStringList registered = sylv::ExtensionType::typesOf(owner);
    m_Activator->stop(&m_Context);
    // The registry outlives this object. Without this step the classes would still be registered
    // at the next start in the same process, for instance in the second round of the loop in the
    // last test.
    sylv::ExtensionType::unregisterTypesOf(owner);
    return registered;
  }

private:
  QTemporaryDir m_Folder;
  zorbPluginContext m_Context;
  QPluginLoader m_Loader;
  zorbPluginActivator * m_Activator = nullptr;
};

} // namespace

TEST(DiffusionPlugin, QtMetadataAndTheSingleActivator)
{
  QPluginLoader loader(DiffusionPlugin());
  // Qt reads the metadata from the library file without loading it; instance() below is what loads
  // the library and creates the activator.
  const QJsonObject metaData = loader.metaData();
  EXPECT_EQ(metaData.value("IID").toString(), "org_orva_gui_qt_diffusionimagingapp");
  EXPECT_EQ(metaData.value("className").toString(), "QorvaDiffusionApplicationPlugin");
  EXPECT_FALSE(metaData.value("debug").toBool());
  // The inner "MetaData" object would hold the contents of a JSON file named in the plug-in's
  // declaration; empty means that none is given.
  EXPECT_TRUE(metaData.value("MetaData").toObject().isEmpty());
  QObject * activator = loader.instance();
  ASSERT_TRUE(activator);
  EXPECT_EQ(loader.instance(), activator);
  EXPECT_STREQ(activator->metaObject()->className(), "QorvaDiffusionApplicationPlugin");
  // qt_metacast answers to the class's own name, to the interface's identifier and to the
  // interface's C++ name. qobject_cast to the interface relies on the identifier, so a changed
  // identifier would keep the framework from recognising the activator.
  EXPECT_TRUE(activator->qt_metacast("QorvaDiffusionApplicationPlugin"));
  EXPECT_TRUE(activator->qt_metacast("org.plexara.pluginfw.pluginactivator"));
  EXPECT_TRUE(activator->qt_metacast("zorbPluginActivator"));
  EXPECT_TRUE(activator->inherits("sylv::AbstractUIZORBPlugin"));
}

TEST(DiffusionPlugin, ManifestPluginXmlAndRegisteredClassesAgree)
{
  tarvic::testing::FrameworkRun run(DiffusionPlugins(false));
  QSharedPointer<zorbPlugin> plugin = run.Framework().getPlugin("org.orva.gui.qt.diffusionimagingapp");
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->getState(), zorbPlugin::ACTIVE);
  // Compared byte for byte, so the order of the headers, the CRLF line ends and the closing blank
  // line all count.
  EXPECT_EQ(plugin->getResource("META-INF/MANIFEST.MF"),
            QByteArray("Plugin-SymbolicName: org.orva.gui.qt.diffusionimagingapp\r\n"
                       "Plugin-ContactAddress: https://www.orva-platform.org\r\n"
                       "Plugin-Name: ORVA Diffusion\r\n"
                       "Require-Plugin: org.orva.gui.qt.ext\r\n"
                       "Plugin-Vendor: Brantel, Lumarch\r\n"
                       "Plugin-Version: 1.0\r\n\r\n"));
  const QByteArray xml = plugin->getResource("plugin.xml");
  EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?Sylvar version=\"0.1\"?>\r\n<plugin>"));
  // Equal counts mean that each line feed has a carriage return before it; a single bare "\n"
  // would make the first count larger.
  EXPECT_EQ(xml.count('\n'), xml.count("\r\n"));

  // Every class plugin.xml names is registered, in the same order, and nothing else.
  const QStringList named = tarvic::testing::NamedClasses(*plugin);
  EXPECT_EQ(named, (QStringList{ "QorvaDiffusionImagingAppApplication", "QorvaDiffusionImagingAppIntroPart",
                                 "QorvaWelcomePerspective" }));
  EXPECT_EQ(sylv::ExtensionType::typesOf("org.orva.gui.qt.diffusionimagingapp"), named);

  // Lists for each class the names its objects must answer to: its own, and those of the bases or
  // interfaces it is looked up by.
  const struct
  {
    const char * type;
    QStringList answers;
  } classes[] = {
    { "QorvaDiffusionImagingAppApplication",
      { "QorvaDiffusionImagingAppApplication", "sylv::IApplication", "org.sylvar.IApplication" } },
    { "QorvaWelcomePerspective",
      { "QorvaWelcomePerspective", "sylv::IPerspectiveFactory", "org.sylvar.ui.IPerspectiveFactory" } },
    { "QorvaDiffusionImagingAppIntroPart", { "QorvaDiffusionImagingAppIntroPart", "sylv::IntroPart", "sylv::QtIntroPart" } },
  };
  for (const auto & registered : classes)
  {
    // Goes from the class name to a type number and from there to an object, without using the C++
    // class. The object is handed back to the registry under the same number.
    const int type = sylv::ExtensionType::type(registered.type);
    QObject * object = sylv::ExtensionType::construct(type);
    ASSERT_TRUE(object) << registered.type;
    for (const QString & name : registered.answers)
    {
      EXPECT_TRUE(object->qt_metacast(name.toLatin1().constData())) << registered.type << " as " << name.toStdString();
    }
    sylv::ExtensionType::destroy(type, object);
    // Destroying null must be accepted. There is no expectation on this line; it can fail only by
    // ending the test program.
    sylv::ExtensionType::destroy(type, nullptr);
  }

  // Application, product, intro binding and perspective as the workbench reads them.
  const sylv::ExtensionRegistry * registry = run.Framework().getExtensionRegistry();
  sylv::Extension::Pointer product = registry->GetExtension(sylv::ExtensionPointIds::PRODUCTS,
                                                            "org.orva.gui.qt.diffusionimagingapp.diffusion");
  ASSERT_TRUE(product);
  EXPECT_EQ(product->GetConfigurationElements().first()->GetAttribute("name"), "ORVA Diffusion");
  EXPECT_EQ(product->GetConfigurationElements().first()->GetAttribute("application"), "org.orva.qt.diffusionimagingapp");
  // Flattens the contributions to the intro point into one list of "attribute=value" texts.
  // Attributes an element lacks are null and skipped, so elements of different kinds fit the same
  // loop, and a contribution from another plug-in would show up as extra entries.
  QStringList intro;
  for (const sylv::ConfigurationElement::Pointer & element :
       registry->GetConfigurationElementsFor(sylv::ExtensionPointIds::INTRO))
  {
    for (const char * attribute : { "id", "class", "role", "productId", "introId" })
    {
      if (!element->GetAttribute(attribute).isNull())
      {
        intro << QString(attribute) + "=" + element->GetAttribute(attribute);
      }
    }
  }
  EXPECT_EQ(intro, (QStringList{ "id=org.orva.qt.diffusionimagingappintro", "class=QorvaDiffusionImagingAppIntroPart",
                                 "role=editor", "productId=org.orva.gui.qt.diffusionimagingapp.diffusion",
                                 "introId=org.orva.qt.diffusionimagingappintro" }));
}

TEST(DiffusionPlugin, TheConfigurationServiceReceivesTheHelpHomePageAlone)
{
  tarvic::testing::FrameworkRun run(DiffusionPlugins(false));
  zorbPluginContext * context = run.Framework().getPluginContext();
  const zorbServiceReference reference = context->getServiceReference(zorbPluginConstants::CONFIGURATION_ADMIN);
  ASSERT_TRUE(reference);
  auto * admin = qobject_cast<zorbConfigurationAdmin *>(context->getService(reference));
  ASSERT_TRUE(admin);
  // Reads the value back from the framework's own service, so this covers the whole path from the
  // plug-in's start to the stored configuration.
  const zorbDictionary properties = admin->getConfiguration(HelpPid)->getProperties();
  EXPECT_EQ(properties.keys(), QStringList("homePage"));
  EXPECT_EQ(properties.value("homePage"), QVariant(QString(HomePage)));
  // Balances the getService above.
  context->ungetService(reference);
  EXPECT_EQ(run.Log().Count(MissingServiceWarning), 0);
}

TEST(DiffusionPlugin, TheHomePageGoesToTheConfigurationServiceWhichIsReleasedAfterwards)
{
  RecordingConfigurationAdmin admin; // outlives its registration
  // Declared after the service it will hold, so it is destroyed first and its context lets go of
  // the service while that still exists.
  StartedByHand plugin;
  plugin.Context().registerService(zorbPluginConstants::CONFIGURATION_ADMIN.toLatin1().constData(), &admin);
  // Starts recording just before the activator runs, so the count of warnings below concerns this
  // start alone.
  lumlog::Recorder log;
  plugin.StartAndStop();
  // The list has exactly one entry: the activator asks once, and only for the help service's
  // configuration.
  EXPECT_EQ(admin.asked, QStringList(HelpPid));
  EXPECT_EQ(admin.locationsNull, QList<bool>{ true });
  ASSERT_EQ(admin.configurations.size(), 1);
  ASSERT_EQ(admin.configurations.first()->updates.size(), 1);
  const zorbDictionary properties = admin.configurations.first()->updates.first();
  EXPECT_EQ(properties.keys(), QStringList("homePage"));
  EXPECT_EQ(properties.value("homePage"), QVariant(QString(HomePage)));
  EXPECT_EQ(log.Count(MissingServiceWarning), 0);
  // The activator holds no use of the service any more.
  EXPECT_FALSE(
    plugin.Context().ungetService(plugin.Context().getServiceReference(zorbPluginConstants::CONFIGURATION_ADMIN)));
}

TEST(DiffusionPlugin, WithoutAConfigurationServiceOfTheRightKindOneWarningIsLoggedAndStartCompletes)
{
  // The first round has no service at all; the second has one registered under the right name that
  // does not implement the interface. Both must end in the same single warning.
  for (const bool registerOtherKind : { false, true })
  {
    // A plain QObject, which a cast to the configuration interface turns into null. It is declared
    // before the plug-in's context and so outlives its registration there.
    QObject otherKind;
    StartedByHand plugin;
    if (registerOtherKind)
    {
      plugin.Context().registerService(zorbPluginConstants::CONFIGURATION_ADMIN.toLatin1().constData(), &otherKind);
    }
    lumlog::Recorder log;
    const QStringList registered = plugin.StartAndStop();
    const std::vector<lumlog::Message> warnings = log.Find(MissingServiceWarning, lumlog::Warning);
    // Has to be an ASSERT, because front() below is undefined on an empty vector.
    ASSERT_EQ(warnings.size(), 1u) << "service of another kind: " << registerOtherKind;
    EXPECT_EQ(warnings.front().text, MissingServiceWarning);
    // Searches for the name within the recorded text, since that may also hold the return type and
    // the parameters.
    EXPECT_TRUE(warnings.front().function.contains("QorvaDiffusionApplicationPlugin::start"))
      << warnings.front().function.toStdString();
    // The classes are registered all the same.
    EXPECT_EQ(registered.size(), 3);
    // Even a service that turned out to be of the wrong kind must have been given back. In the
    // first round there is no service to ask about.
    if (registerOtherKind)
    {
      // ungetService answers false when this context has no use of the service left to give back;
      // true would mean that the activator kept one.
      EXPECT_FALSE(
        plugin.Context().ungetService(plugin.Context().getServiceReference(zorbPluginConstants::CONFIGURATION_ADMIN)));
    }
  }
}

#include "DiffusionPluginTest.moc"
