/*
 * Configures the extended application's workbench: start-up turns on saving and restoring, and
 * each window gets its own window advisor, fully set up before it is handed back to the caller.
 */
#include "QorvaExtAppWorkbenchAdvisor.h"

#include "QorvaExtWorkbenchWindowAdvisor.h"
#include "sylvIViewRegistry.h"

const QString QorvaExtAppWorkbenchAdvisor::DEFAULT_PERSPECTIVE_ID = QStringLiteral("org.orva.extapp.defaultperspective");

void QorvaExtAppWorkbenchAdvisor::Initialize(sylv::IWorkbenchConfigurer::Pointer configurer)
{
  // The base class is initialised first, so the setting below is made on top of whatever it sets
  // up.
  sylv::QtWorkbenchAdvisor::Initialize(configurer);
  configurer->SetSaveAndRestore(true);
}

sylv::WorkbenchWindowAdvisor * QorvaExtAppWorkbenchAdvisor::CreateWindowAdvisor(
  sylv::IWorkbenchWindowConfigurer::Pointer configurer)
{
  configurer->SetInitialSize(QPoint(1280, 800));
  auto * advisor = new QorvaExtWorkbenchWindowAdvisor(this, configurer);
  advisor->ShowViewMenuItem(true);
  advisor->ShowNewWindowMenuItem(false);
  advisor->ShowClosePerspectiveMenuItem(true);
  // Keeps the intro view out of the views that the window's menu and tool bar offer.
  advisor->SetViewExcludeList({ QString::fromLatin1(sylv::IViewRegistry::INTRO_VIEW_ID) });
  advisor->ShowViewToolbar(true);
  advisor->ShowPerspectiveToolbar(false);
  advisor->ShowVersionInfo(false);
  advisor->ShowOrvaVersionInfo(false);
  advisor->ShowMemoryIndicator(true);
  advisor->SetProductName(QStringLiteral("Tarvic"));
  return advisor;
}

QString QorvaExtAppWorkbenchAdvisor::InitialPerspectiveId()
{
  return DEFAULT_PERSPECTIVE_ID;
}

QString QorvaExtAppWorkbenchAdvisor::GetMainPreferencePageId() const
{
  return QStringLiteral("org.sylvar.ui.qt.GeneralPreferencePage");
}
