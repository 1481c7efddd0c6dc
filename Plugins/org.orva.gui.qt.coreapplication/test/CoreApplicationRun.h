#ifndef CoreApplicationRun_h
#define CoreApplicationRun_h

// The core application made by class name from its plug-in, as the platform makes it.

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
  QStringList plugins{ tarvic::testing::PluginLibrary(built, "org.sylvar.ui.qt"),
                       tarvic::testing::PluginLibrary(built, "org.orva.gui.qt.application"), CorePlugin() };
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
  return tarvic::testing::RunContributedApplication(run, "org.orva.qt.coreapplication", body);
}

#endif
