#ifndef DiffusionApplicationRun_h
#define DiffusionApplicationRun_h

// The diffusion application made by class name from its plug-in and run as the platform runs it,
// with its product's welcome page.

#include "sylvExtensionPointIds.h"
#include "sylvIApplication.h"
#include "sylvIPreferencesService.h"
#include "sylvIWorkbenchPage.h"
#include "sylvPlatform.h"
#include "sylvPlatformUI.h"
#include "sylvWorkbenchPreferenceConstants.h"
#include "tarvicWorkbenchTesting.h"

#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <gtest/gtest.h>

// Set before the web engine first starts: it runs its pages in helper processes, whose sandbox
// needs kernel features that test containers may lack (the plug-in itself switches it off only
// for root, which the launcher's tests check with the real program), and it draws with OpenGL
// unless told to draw in software (the off-screen display of the tests has no OpenGL).
inline const bool WebEngineSandboxOff = qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
inline const bool WebEngineInSoftware = qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qputenv("QT_QUICK_BACKEND", "software");

inline const QString DiffusionPerspective = QStringLiteral("org.orva.perspectives.diffusiondefault");
inline const QString WelcomePerspective = QStringLiteral("org.orva.diffusionimagingapp.perspectives.welcome");

inline QString DiffusionPlugin()
{
  return tarvic::testing::PluginLibrary(tarvic::testing::BuiltPluginFolder(), "org.orva.gui.qt.diffusionimagingapp");
}

/** The diffusion application's plug-in with what it requires, and optionally the fixture's
 *  perspectives, views and render window editor. */
inline QStringList DiffusionPlugins(bool withFixture)
{
  const QString built = tarvic::testing::BuiltPluginFolder();
  QStringList plugins{tarvic::testing::PluginLibrary(built, "org.sylvar.ui.qt"),
                      tarvic::testing::PluginLibrary(built, "org.orva.gui.qt.application"),
                      tarvic::testing::PluginLibrary(built, "org.orva.gui.qt.common"),
                      tarvic::testing::PluginLibrary(built, "org.orva.gui.qt.ext"), DiffusionPlugin()};
  if (withFixture)
  {
    plugins << tarvic::testing::PluginLibrary(TARVIC_DIFFUSION_FIXTURE_DIR, "org.tarvic.fixture.diffusion");
  }
  return plugins;
}

/** Creates the application "org.orva.qt.diffusionimagingapp" from the extension registry and runs
 *  it for the product "ORVA Diffusion" with `body` inside; returns its result. */
inline QVariant RunDiffusionApplication(tarvic::testing::FrameworkRun & run, const std::function<void(sylv::IWorkbench *)> & body)
{
  sylv::PlatformUI::SetRunningApplication("org.orva.qt.diffusionimagingapp", "org.orva.gui.qt.diffusionimagingapp.diffusion");
  const QVariant result = tarvic::testing::RunContributedApplication(run, "org.orva.qt.diffusionimagingapp", body);
  sylv::PlatformUI::SetRunningApplication(QString(), QString());
  return result;
}

inline sylv::IPreferences::Pointer SystemPreferences()
{
  return sylv::Platform::GetPreferencesService()->GetSystemPreferences();
}

/** SHOW_INTRO as stored; `absent` when it was never stored. */
inline bool StoredShowIntro(bool absent)
{
  return SystemPreferences()->GetBool(sylv::WorkbenchPreferenceConstants::SHOW_INTRO, absent);
}

inline sylv::IWorkbenchPage::Pointer PageOf(sylv::IWorkbench * workbench)
{
  return workbench->GetActiveWorkbenchWindow()->GetActivePage();
}

inline QString PerspectiveOf(sylv::IWorkbench * workbench)
{
  sylv::IPerspectiveDescriptor::Pointer perspective = PageOf(workbench)->GetPerspective();
  return perspective ? perspective->GetId() : QString();
}

/** The web page of the welcome page shown in the workbench, or null. */
inline QWebEnginePage * WelcomeWebPage(sylv::IWorkbench * workbench)
{
  QWidget * window = workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl();
  const QList<QWebEngineView *> views = window->findChildren<QWebEngineView *>();
  return views.size() == 1 ? views.first()->page() : nullptr;
}

/** Asks the page whether it lets its view load the URL, as the web engine asks when a link is
 *  followed. */
inline bool AcceptsLink(QWebEnginePage * page, const QUrl & url)
{
  struct Access : QWebEnginePage
  {
    using QWebEnginePage::acceptNavigationRequest;
  };
  return (page->*(&Access::acceptNavigationRequest))(url, QWebEnginePage::NavigationTypeLinkClicked, true);
}

#endif
