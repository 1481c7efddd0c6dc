#ifndef CoreApplicationRun_h
#define CoreApplicationRun_h

// The core application made by class name from its plug-in, as the platform makes it.

#include "sylvExtensionPointIds.h"
#include "sylvIApplication.h"
#include "tarvicWorkbenchTesting.h"

#include <gtest/gtest.h>

inline QString CorePlugin()
{
  return tarvic::testing::PluginLibrary(tarvic::testing::BuiltPluginFolder(), "org.orva.gui.qt.coreapplication");
}

/** The core application's plug-in with what it requires, and optionally the fixture's views. */
inline QStringList CorePlugins(bool withFixtureViews)
{
  const QString built = tarvic::testing::BuiltPluginFolder();
  QStringList plugins{tarvic::testing::PluginLibrary(built, "org.sylvar.ui.qt"),
                      tarvic::testing::PluginLibrary(built, "org.orva.gui.qt.application"), CorePlugin()};
  if (withFixtureViews)
  {
    plugins << tarvic::testing::PluginLibrary(TARVIC_WORKBENCH_FIXTURE_DIR, "org.tarvic.fixture.workbench");
  }
  return plugins;
}

/** Creates the application "org.orva.qt.coreapplication" from the extension registry, runs it
 *  with `body` inside and returns its result. */
inline QVariant RunCoreApplication(tarvic::testing::FrameworkRun & run, const std::function<void(sylv::IWorkbench *)> & body)
{
  sylv::Extension::Pointer extension =
    run.Framework().getExtensionRegistry()->GetExtension(sylv::ExtensionPointIds::APPLICATIONS, "org.orva.qt.coreapplication");
  if (!extension)
  {
    ADD_FAILURE() << "the core application is not contributed";
    return QVariant();
  }
  sylv::ConfigurationElement::Pointer runElement =
    extension->GetConfigurationElements().first()->GetChildren("run").first();
  QObject * object = runElement->CreateExecutableExtension();
  auto * application = qobject_cast<sylv::IApplication *>(object);
  EXPECT_TRUE(application);
  const QVariant result = application ? tarvic::testing::RunApplication(*application, body) : QVariant();
  runElement->DestroyExecutableExtension(object);
  return result;
}

#endif
