// The framework driving the fixture plug-ins (test/fixtures) as it drives the workbench's.
#include "sylvExtensionPointIds.h"
#include "sylvExtensionType.h"
#include "sylvIPreferencesService.h"
#include "sylvMemoryCredentialStore.h"
#include "sylvPlatform.h"
#include "sylvSecretServiceCredentialStore.h"
#include "zorbConfigurationAdmin.h"
#include "zorbPluginConstants.h"
#include "zorbPluginContext.h"
#include "zorbPluginFramework.h"

#include "lumlogLogger.h"
#include "lumlogRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPluginLoader>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{

const QString FixtureFolder = QStringLiteral(TARVIC_FIXTURE_PLUGIN_DIR);
const QString Base = QStringLiteral("org.tarvic.fixture.base");
const QString Addon = QStringLiteral("org.tarvic.fixture.addon");

/** One framework over the fixture folder and a second folder for libraries a test adds, with its
 *  storage and preferences in `home`; the log is recorded, not printed. */
class FrameworkRun
{
public:
  // Only the fixture folder and "extra" are searched, since the default paths are switched off:
  // whatever the environment variable or the program's own "plugins" folder holds can't change a
  // result.
  explicit FrameworkRun(const QTemporaryDir & home)
  {
    // This switch is static and not part of the framework, so the destructor has to turn it on
    // again for the tests that follow.
    lumlog::Logger::SetStandardErrorEnabled(false);
    // The folder is made up front so that a test can put libraries into it after this constructor
    // and before start().
    QDir(home.path()).mkpath(QStringLiteral("extra"));
    m_Framework.reset(new zorbPluginFramework(
      { { zorbPluginConstants::FRAMEWORK_PLUGIN_PATHS,
          QStringList{ FixtureFolder, home.filePath(QStringLiteral("extra")) } },
        { zorbPluginConstants::FRAMEWORK_DEFAULT_PLUGIN_PATHS, false },
        { zorbPluginConstants::FRAMEWORK_STORAGE, home.filePath(QStringLiteral("storage")) },
        { zorbPluginConstants::FRAMEWORK_PREFERENCES_FILE, home.filePath(QStringLiteral("preferences.xml")) } }));
  }

  ~FrameworkRun()
  {
    // Destroyed by hand before standard error comes back, so that whatever the framework logs
    // while it goes down is recorded and not printed.
    m_Framework.reset();
    lumlog::Logger::SetStandardErrorEnabled(true);
  }

  zorbPluginFramework & operator*() { return *m_Framework; }
  zorbPluginFramework * operator->() { return m_Framework.get(); }
  const lumlog::Recorder & Log() const { return m_Log; }

  /** Position of the first message holding `text`, or -1. */
  int IndexOf(const QString & text) const
  {
    // A copy of the messages recorded so far; positions from two calls can be compared, as the
    // tests do to check which of two events came first.
    const std::vector<lumlog::Message> messages = m_Log.Messages();
    for (size_t i = 0; i < messages.size(); ++i)
    {
      if (messages[i].text.contains(text))
      {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

private:
  // Declared before m_Framework, so it is constructed first and destroyed last, and is there to
  // record during the framework's whole life.
  lumlog::Recorder m_Log;
  std::unique_ptr<zorbPluginFramework> m_Framework;
};

// Reads the counter from the base fixture's activator. Qt gives all loaders of one library file
// the same instance, so this is the object the framework itself starts; the call loads the library
// if that has not happened yet.
int BaseStartCount()
{
  return QPluginLoader(FixtureFolder + QStringLiteral("/liborg_tarvic_fixture_base.so"))
    .instance()
    ->property("startCount")
    .toInt();
}

// Follows one full cycle: start, the state while running, stop, and what is left afterwards.
TEST(PluginFramework, StartsPluginsAfterWhatTheyRequireOnceAndStopsThemInReverse)
{
  // Declared before the framework in each test, so the folder is removed only after the framework
  // that keeps its storage there is gone.
  QTemporaryDir home;
  FrameworkRun run(home);
  // The library stays loaded between tests in one process and its counter goes on counting, so the
  // test compares with the value before the start and not with 1.
  const int startsBefore = BaseStartCount();
  run->start();
  EXPECT_EQ(BaseStartCount(), startsBefore + 1);
  EXPECT_TRUE(sylv::Platform::IsRunning());
  EXPECT_EQ(sylv::Platform::GetPluginFramework(), &*run);

  QSharedPointer<zorbPlugin> base = run->getPlugin(Base);
  QSharedPointer<zorbPlugin> addon = run->getPlugin(Addon);
  ASSERT_TRUE(base && addon);
  EXPECT_EQ(base->getState(), zorbPlugin::ACTIVE);
  EXPECT_EQ(addon->getState(), zorbPlugin::ACTIVE);
  // The framework's list also puts a required plug-in ahead of the one that requires it, although
  // "addon" sorts before "base" by name.
  EXPECT_LT(run->getPlugins().indexOf(base), run->getPlugins().indexOf(addon));
  // "addon" is found first (by name) but starts after "base", which it requires.
  EXPECT_LT(run.IndexOf(QStringLiteral("start org.tarvic.fixture.base")),
            run.IndexOf(QStringLiteral("start org.tarvic.fixture.addon")));
  // Position 0 or higher means the message was recorded at all: when the addon starts, the service
  // of base and the preferences are already there.
  EXPECT_GE(run.IndexOf(QStringLiteral("addon sees the greeting: true, the preferences: true")), 0);

  // The whole hash is compared, so a header too many fails the test just as a missing one does;
  // the order in the manifest plays no part here.
  EXPECT_EQ(base->getHeaders(), (QHash<QString, QString>{ { "Plugin-SymbolicName", "org.tarvic.fixture.base" },
                                                          { "Plugin-ContactAddress", "https://tarvic.example.org" },
                                                          { "Plugin-Name", "Tarvic Fixture Base" },
                                                          { "Require-Plugin", "org.sylvar.core.runtime" },
                                                          { "Plugin-Vendor", "Brantel, Lumarch" },
                                                          { "Plugin-Version", "1.0.0" } }));
  EXPECT_EQ(base->getLocation(), FixtureFolder + QStringLiteral("/liborg_tarvic_fixture_base.so"));
  EXPECT_TRUE(base->getResource(QStringLiteral("resources/icon.xpm")).startsWith("/* XPM */"));
  // An empty file name gives the plug-in's data folder itself, which is the storage folder plus
  // the symbolic name, and it exists by now.
  const QFileInfo data = base->getPluginContext()->getDataFile(QString());
  EXPECT_EQ(data.absoluteFilePath(), home.filePath(QStringLiteral("storage/org.tarvic.fixture.base")));
  EXPECT_TRUE(data.isDir());
  // Looked up through the framework's own context: a service that one plug-in registers is visible
  // outside that plug-in.
  EXPECT_TRUE(run->getPluginContext()->getServiceReference(QStringLiteral("org.tarvic.fixture.Greeting")));

  run->stop();
  // The reverse of the start order, so the addon can still use what base provides while it stops.
  EXPECT_LT(run.IndexOf(QStringLiteral("stop org.tarvic.fixture.addon")),
            run.IndexOf(QStringLiteral("stop org.tarvic.fixture.base")));
  // The shared pointers keep the plug-in objects readable after the stop. The state goes back to
  // RESOLVED, not INSTALLED, because the requirements are still met.
  EXPECT_EQ(base->getState(), zorbPlugin::RESOLVED);
  EXPECT_EQ(base->getPluginContext(), nullptr);
  EXPECT_FALSE(sylv::Platform::IsRunning());
  EXPECT_EQ(BaseStartCount(), startsBefore + 1);
  // The contexts of stopped plug-ins are gone, so the test makes one of its own to see that the
  // greeting service was withdrawn.
  zorbPluginContext outside(QStringLiteral("org.tarvic.test"), QString(), zorbDictionary());
  EXPECT_FALSE(outside.getServiceReference(QStringLiteral("org.tarvic.fixture.Greeting")));
}

// Puts two bad files into "extra" beside the faulty fixtures, starts once, and then checks the log
// and the state each plug-in ended in.
TEST(PluginFramework, SkipsMalformedAndUnstartablePluginsWithOneLogLineEach)
{
  QTemporaryDir home;
  FrameworkRun run(home);
  {
    // The inner scope closes the file, which writes its buffered bytes to disk before start()
    // looks at the folder.
    QFile garbage(home.filePath(QStringLiteral("extra/libgarbage.so")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, '\x7f'));
  }
  // The same plug-in again, in a later folder.
  ASSERT_TRUE(QFile::copy(FixtureFolder + QStringLiteral("/liborg_tarvic_fixture_base.so"),
                          home.filePath(QStringLiteral("extra/liborg_tarvic_fixture_base.so"))));
  // The folders are read here and not in the constructor, which is why libraries added after `run`
  // was made are still found.
  run->start();

  // `what` only names the case in a failure message; `text` is the part of the log message to look
  // for, at exactly `level`.
  struct Case
  {
    QString what;
    QString text;
    lumlog::Level level;
  };
  // A file that can't be taken as a plug-in gives a Warning; a plug-in that was read but can't be
  // started gives an Error.
  const std::vector<Case> cases{
    { "a file that is no library", "libgarbage.so: it is not a Qt plug-in", lumlog::Warning },
    { "a library that is no Qt plug-in", "libtarvic_fixture_plain.so: it is not a Qt plug-in", lumlog::Warning },
    { "a Qt plug-in without resources", "libtarvic_fixture_nomanifest.so: it has no manifest", lumlog::Warning },
    { "a malformed manifest", "liborg_tarvic_fixture_badmanifest.so: its manifest is malformed: line 2 is not",
      lumlog::Warning },
    { "a malformed plugin.xml", "liborg_tarvic_fixture_badxml.so: its plugin.xml is malformed", lumlog::Warning },
    { "a second copy", "extra/liborg_tarvic_fixture_base.so: the plug-in org.tarvic.fixture.base was already found",
      lumlog::Warning },
    { "a missing requirement",
      "org.tarvic.fixture.orphan is not started: it requires org.tarvic.fixture.absent, which is not installed",
      lumlog::Error },
    { "a failing start",
      "org.tarvic.fixture.failing is not started: its activator's start failed: the fixture refuses to start",
      lumlog::Error }
  };
  for (const Case & entry : cases)
  {
    // Exactly one: none would mean the file was skipped silently, two that the same trouble was
    // reported twice.
    EXPECT_EQ(run.Log().Find(entry.text, entry.level).size(), 1u) << entry.what.toStdString();
  }

  // The faulty neighbours don't keep base from running, and of its two copies the one in the
  // folder listed first is used.
  EXPECT_EQ(run->getPlugin(Base)->getState(), zorbPlugin::ACTIVE);
  EXPECT_EQ(run->getPlugin(Base)->getLocation(), FixtureFolder + QStringLiteral("/liborg_tarvic_fixture_base.so"));
  // Three outcomes to tell apart: a library with a malformed plugin.xml gives no plug-in at all,
  // one with an absent requirement stays INSTALLED and its start is not attempted, and one whose
  // start throws ends as RESOLVED.
  EXPECT_EQ(run->getPlugin(QStringLiteral("org.tarvic.fixture.badxml")), nullptr);
  EXPECT_EQ(run->getPlugin(QStringLiteral("org.tarvic.fixture.orphan"))->getState(), zorbPlugin::INSTALLED);
  EXPECT_EQ(run.IndexOf(QStringLiteral("start org.tarvic.fixture.orphan")), -1);

  // A failed start leaves nothing behind.
  QSharedPointer<zorbPlugin> failing = run->getPlugin(QStringLiteral("org.tarvic.fixture.failing"));
  EXPECT_EQ(failing->getState(), zorbPlugin::RESOLVED);
  // 0 is the answer for a class name that is not registered; registered classes have ids above 0.
  EXPECT_EQ(sylv::ExtensionType::type("FixtureFailingView"), 0);
  EXPECT_FALSE(run->getPluginContext()->getServiceReference(QStringLiteral("org.tarvic.fixture.Failing")));
}

// Follows a class from its registration through creating and destroying an object to its removal
// when the framework stops.
TEST(PluginFramework, CreatesTheRegisteredClassesByNameAndRemovesThemWithThePlugin)
{
  QTemporaryDir home;
  FrameworkRun run(home);
  run->start();

  const int type = sylv::ExtensionType::type("FixtureView");
  ASSERT_GT(type, 0);
  EXPECT_EQ(sylv::ExtensionType::owner(type), Base);
  // Lists are compared in order, so the sequence of the three names counts too.
  EXPECT_EQ(sylv::ExtensionType::typesOf(Base), (QStringList{ "FixtureView", "FixturePerspective", "FixtureApplication" }));

  const QList<sylv::ConfigurationElement::Pointer> views = run->getExtensionRegistry()->GetConfigurationElementsFor(
    sylv::ExtensionPointIds::VIEWS);
  // The first view names a registered class, the second one that the activator left out; both stay
  // in the registry.
  ASSERT_EQ(views.size(), 2);
  // A QPointer turns null when its object is deleted, which is how the check after
  // DestroyExecutableExtension sees that the object is really gone.
  QPointer<QObject> view = views[0]->CreateExecutableExtension();
  ASSERT_FALSE(view.isNull());
  EXPECT_STREQ(view->metaObject()->className(), "FixtureView");
  // Without a parent no other QObject deletes the view, so whoever created it has to hand it back.
  EXPECT_EQ(view->parent(), nullptr);
  views[0]->DestroyExecutableExtension(view);
  EXPECT_TRUE(view.isNull());
  sylv::ExtensionType::destroy(type, nullptr); // the plug-in's DestroyExtensionObject: nothing happens

  // A class that plugin.xml names but the activator did not register.
  EXPECT_EQ(run.Log()
              .Find(QStringLiteral(
                      "names the class FixtureUnregisteredView in its plugin.xml, but its activator did not register it"),
                    lumlog::Warning)
              .size(),
            1u);
  // The unregistered class costs a warning at start and a null object here, but does not keep the
  // plug-in from starting.
  EXPECT_EQ(views[1]->CreateExecutableExtension(), nullptr);

  run->stop();
  EXPECT_EQ(sylv::ExtensionType::type("FixtureView"), 0);
  // The registry object itself outlives the stop and can still be asked; it is only emptied.
  EXPECT_TRUE(run->getExtensionRegistry()->GetExtensionPointIds().isEmpty());
}

// Reads the base fixture's plugin.xml back through the registry, one extension point after the
// other, including the ids by which its parts refer to each other.
TEST(PluginFramework, TheExtensionRegistryHoldsThePluginXmlOfStartedPlugins)
{
  QTemporaryDir home;
  FrameworkRun run(home);
  run->start();
  sylv::ExtensionRegistry * registry = sylv::Platform::GetExtensionRegistry();
  ASSERT_EQ(registry, run->getExtensionRegistry());
  // The addon runs as well but contributes no extensions, so base is the only entry.
  EXPECT_EQ(registry->GetContributors(), QStringList(Base));

  const sylv::ConfigurationElement::Pointer view = registry->GetConfigurationElementsFor(sylv::ExtensionPointIds::VIEWS)[0];
  EXPECT_EQ(view->GetName(), QStringLiteral("view"));
  EXPECT_EQ(view->GetAttribute(QStringLiteral("id")), QStringLiteral("org.tarvic.views.fixtureview"));
  EXPECT_EQ(view->GetAttribute(QStringLiteral("name")), QStringLiteral("Fixture View"));
  EXPECT_EQ(view->GetAttribute(QStringLiteral("icon")), QStringLiteral("resources/icon.xpm"));
  // Text between tags is read with GetValue from the child element, attributes with GetAttribute.
  EXPECT_EQ(view->GetChildren(QStringLiteral("description"))[0]->GetValue(),
            QStringLiteral("A view of the fixture plug-in"));
  EXPECT_EQ(view->GetChildren(QStringLiteral("keywordReference"))[0]->GetAttribute(QStringLiteral("id")),
            QStringLiteral("org.tarvic.views.fixtureview.Keyword"));

  const sylv::ConfigurationElement::Pointer perspective = registry->GetConfigurationElementsFor(
    sylv::ExtensionPointIds::PERSPECTIVES)[0];
  EXPECT_EQ(perspective->GetAttribute(QStringLiteral("class")), QStringLiteral("FixturePerspective"));
  // An attribute that is not given reads as a null string, which isNull tells apart from one given
  // as empty.
  EXPECT_TRUE(perspective->GetAttribute(QStringLiteral("icon")).isNull());

  const sylv::Extension::Pointer application = registry->GetExtension(sylv::ExtensionPointIds::APPLICATIONS,
                                                                      QStringLiteral("org.tarvic.fixture.application"));
  ASSERT_TRUE(application);
  EXPECT_EQ(application->GetConfigurationElements()[0]->GetChildren(QStringLiteral("run"))[0]->GetAttribute(
              QStringLiteral("class")),
            QStringLiteral("FixtureApplication"));

  // The unique id here is the plug-in's name plus the simple id: "org.tarvic.fixture.base" and
  // "fixtureproduct". The application's id above does not begin with the plug-in's name.
  const sylv::Extension::Pointer product = registry->GetExtension(sylv::ExtensionPointIds::PRODUCTS,
                                                                  QStringLiteral("org.tarvic.fixture.base.fixtureproduct"));
  ASSERT_TRUE(product);
  EXPECT_EQ(product->GetSimpleIdentifier(), QStringLiteral("fixtureproduct"));
  const sylv::ConfigurationElement::Pointer productElement = product->GetConfigurationElements()[0];
  // The product refers to its application by unique id, so this value has to match the extension
  // found above.
  EXPECT_EQ(productElement->GetAttribute(QStringLiteral("application")), application->GetUniqueIdentifier());

  const QList<sylv::ConfigurationElement::Pointer> intro = registry->GetConfigurationElementsFor(
    sylv::ExtensionPointIds::INTRO);
  // Two kinds of element share this point: the intro itself and the binding, which joins a product
  // to an intro through the ids of both.
  ASSERT_EQ(intro.size(), 2);
  EXPECT_EQ(intro[0]->GetAttribute(QStringLiteral("role")), QStringLiteral("editor"));
  EXPECT_EQ(intro[1]->GetName(), QStringLiteral("introProductBinding"));
  EXPECT_EQ(intro[1]->GetAttribute(QStringLiteral("productId")), product->GetUniqueIdentifier());
  EXPECT_EQ(intro[1]->GetAttribute(QStringLiteral("introId")), intro[0]->GetAttribute(QStringLiteral("id")));

  const sylv::ConfigurationElement::Pointer page = registry->GetConfigurationElementsFor(
    sylv::ExtensionPointIds::PREFERENCE_PAGES)[0];
  // The name is all lower case here, unlike the view's "keywordReference".
  EXPECT_EQ(page->GetChildren(QStringLiteral("keywordreference"))[0]->GetAttribute(QStringLiteral("id")),
            QStringLiteral("org.tarvic.fixture.PreferencePageKeywords"));
  QStringList labels;
  for (const sylv::ConfigurationElement::Pointer & keyword :
       registry->GetConfigurationElementsFor(sylv::ExtensionPointIds::KEYWORDS))
  {
    labels << keyword->GetAttribute(QStringLiteral("label"));
  }
  EXPECT_EQ(labels, (QStringList{ "Testing", "Fixture" }));
  const sylv::ConfigurationElement::Pointer action = registry->GetConfigurationElementsFor(
    sylv::ExtensionPointIds::DATAMANAGER_CONTEXT_MENU_ACTIONS)[0];
  EXPECT_EQ(action->GetAttribute(QStringLiteral("nodeDescriptorName")), QStringLiteral("Unknown"));
  EXPECT_EQ(action->GetAttribute(QStringLiteral("label")), QStringLiteral("Fixture Action"));
}

// Two frameworks run one after the other over the same folder; what the first one stores has to be
// there for the second.
TEST(PluginFramework, PreferencesAndConfigurationsSurviveARestart)
{
  QTemporaryDir home;
  const QString helpPid = QStringLiteral("org.sylvar.services.help");
  const QString homePage = QStringLiteral("qthelp://org.orva.gui.qt.diffusionimagingapp/bundle/index.html");
  {
    // The scope destroys the first framework before the second one opens the same storage and
    // preferences file.
    FrameworkRun run(home);
    run->start();
    sylv::IPreferencesService * preferences = sylv::Platform::GetPreferencesService();
    ASSERT_NE(preferences, nullptr);
    // Nothing else writes this value in the test, so it reaches the file only if stopping the
    // framework saves it.
    preferences->GetSystemPreferences()->PutBool(QStringLiteral("SHOW_INTRO"), false); // not flushed

    zorbPluginContext * context = run->getPlugin(Base)->getPluginContext();
    const zorbServiceReference reference = context->getServiceReference(zorbPluginConstants::CONFIGURATION_ADMIN);
    ASSERT_TRUE(reference);
    QObject * service = context->getService(reference);
    // The service is found by its interface id as a string, and the object has to answer to that
    // same id before it is cast.
    ASSERT_NE(service->qt_metacast("org.plexara.service.cm.ConfigurationAdmin"), nullptr);
    qobject_cast<zorbConfigurationAdmin *>(service)
      ->getConfiguration(helpPid, QString())
      ->update({ { QStringLiteral("homePage"), homePage } });
    // Gives back the use that getService took; true means there was one to give back.
    EXPECT_TRUE(context->ungetService(reference));
    run->stop();
    EXPECT_EQ(sylv::Platform::GetPreferencesService(), nullptr);
  }
  FrameworkRun run(home);
  run->start();
  // The default passed is true, so false can only come from the stored file.
  EXPECT_FALSE(sylv::Platform::GetPreferencesService()->GetSystemPreferences()->GetBool(QStringLiteral("SHOW_INTRO"), true));
  zorbPluginContext * context = run->getPluginContext();
  // The typed calls find the same service from its C++ interface, without the id or a cast.
  auto * admin = context->getService<zorbConfigurationAdmin>(context->getServiceReference<zorbConfigurationAdmin>());
  ASSERT_NE(admin, nullptr);
  // The full dictionary is compared, so the service may not add keys of its own to what was
  // stored.
  EXPECT_EQ(admin->getConfiguration(helpPid)->getProperties(), (zorbDictionary{ { QStringLiteral("homePage"), homePage } }));
}

// Runs the framework once with each kind of credential store, and then restarts the second to see
// what a stop does to the secrets.
TEST(PluginFramework, KeepsOneCredentialStoreAsAServiceWhileItRuns)
{
  QTemporaryDir home;
  // With no folders given and the default ones off, no plug-ins are found; the store belongs to
  // the framework itself.
  const zorbDictionary properties{ { zorbPluginConstants::FRAMEWORK_DEFAULT_PLUGIN_PATHS, false },
                                   { zorbPluginConstants::FRAMEWORK_STORAGE, home.filePath(QStringLiteral("storage")) },
                                   { zorbPluginConstants::FRAMEWORK_PREFERENCES_FILE,
                                     home.filePath(QStringLiteral("p.xml")) } };
  {
    zorbPluginFramework framework(properties); // the desktop's store by default (not used here)
    framework.start();
    auto * store = dynamic_cast<sylv::SecretServiceCredentialStore *>(sylv::Platform::GetCredentialStore());
    ASSERT_NE(store, nullptr);
    // No service name was given, so this one comes from the default.
    EXPECT_FALSE(store->GetService().isEmpty());
    zorbPluginContext * context = framework.getPluginContext();
    // The platform and the service registry have to hand out one and the same store. The cast to
    // the interface gives both sides the same pointer type.
    EXPECT_EQ(context->getService<sylv::ICredentialStore>(context->getServiceReference<sylv::ICredentialStore>()),
              static_cast<sylv::ICredentialStore *>(store));
    framework.stop();
    EXPECT_EQ(sylv::Platform::GetCredentialStore(), nullptr);
  }
  zorbDictionary inMemory = properties;
  inMemory.insert(zorbPluginConstants::FRAMEWORK_CREDENTIAL_STORE, QStringLiteral("memory"));
  inMemory.insert(zorbPluginConstants::FRAMEWORK_CREDENTIAL_SERVICE, QStringLiteral("Unused"));
  zorbPluginFramework framework(inMemory);
  framework.start();
  sylv::ICredentialStore * store = sylv::Platform::GetCredentialStore();
  ASSERT_NE(dynamic_cast<sylv::MemoryCredentialStore *>(store), nullptr);
  EXPECT_FALSE(store->IsPersistent());
  // The result tells the caller how the secret was kept, in line with IsPersistent being false.
  EXPECT_EQ(store->WriteSecret(QStringLiteral("/node/Password"), QStringLiteral("s")),
            sylv::ICredentialStore::Keeping::InMemoryOnly);
  EXPECT_EQ(store->ReadSecret(QStringLiteral("/node/Password")), QStringLiteral("s"));
  framework.stop();
  framework.start(); // secrets kept in memory went with the stop
  // The store is fetched again because `store` dates from before the stop. A null string means
  // there is no such secret.
  EXPECT_TRUE(sylv::Platform::GetCredentialStore()->ReadSecret(QStringLiteral("/node/Password")).isNull());
}

// Checks the search path alone; the framework is never started.
TEST(PluginFramework, SearchesTheGivenFoldersThenTheEnvironmentsAbsoluteOnesThenTheApplications)
{
  // QCoreApplication keeps using argc and argv, so they are locals that outlive it; it has to
  // exist for applicationDirPath().
  int argc = 1;
  char name[] = "PlatformPluginFrameworkTests";
  char * argv[] = { name, nullptr };
  QCoreApplication application(argc, argv);
  // Set before the framework is made. Of its four entries only "/opt/a" is added: "/opt/b" is
  // already among the given folders, the relative one is dropped with a warning, and the second
  // "/opt/a" is a repeat.
  qputenv(zorbPluginConstants::PLUGIN_PATH_ENVIRONMENT, "/opt/a:/opt/b:relative/plugins:/opt/a");
  lumlog::Logger::SetStandardErrorEnabled(false);
  // Made before the framework so that the warning about the relative folder is caught.
  lumlog::Recorder log;
  // The default paths are left at their default, true, so the environment's folders and the
  // program's "plugins" folder take part.
  zorbPluginFramework framework({ { zorbPluginConstants::FRAMEWORK_PLUGIN_PATHS, QStringList{ "/opt/first", "/opt/b" } } });
  EXPECT_EQ(framework.getSearchPaths(),
            (QStringList{ "/opt/first", "/opt/b", "/opt/a",
                          QCoreApplication::applicationDirPath() + QStringLiteral("/plugins") }));
  lumlog::Logger::SetStandardErrorEnabled(true);
  EXPECT_EQ(log.Find(QStringLiteral("relative folder relative/plugins"), lumlog::Warning).size(), 1u);
  // The variable belongs to the whole process and would otherwise reach later tests.
  qunsetenv(zorbPluginConstants::PLUGIN_PATH_ENVIRONMENT);
}

} // namespace
