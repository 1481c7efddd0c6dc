/*
 * Configures the workbench of the diffusion application and each window it is asked for.
 * Initialize makes the state survive between sessions, CreateWindowAdvisor sets the size and the
 * menu, toolbar and title choices of a window, and InitialPerspectiveId names the perspective to
 * begin with. That id is shared with the intro part, which compares it with the active perspective
 * when it is destroyed.
 */
#include "QorvaDiffusionImagingAppWorkbenchAdvisor.h"

#include "QorvaExtWorkbenchWindowAdvisor.h"

#include <QPoint>

const QString QorvaDiffusionImagingAppWorkbenchAdvisor::WELCOME_PERSPECTIVE_ID = QStringLiteral(
  "org.orva.diffusionimagingapp.perspectives.welcome");
const QString QorvaDiffusionImagingAppWorkbenchAdvisor::WINDOW_ICON = QStringLiteral(
  ":/org.orva.gui.qt.diffusionimagingapp/app-icon.png");

QorvaDiffusionImagingAppWorkbenchAdvisor::~QorvaDiffusionImagingAppWorkbenchAdvisor() = default;

void QorvaDiffusionImagingAppWorkbenchAdvisor::Initialize(sylv::IWorkbenchConfigurer::Pointer configurer)
{
  sylv::QtWorkbenchAdvisor::Initialize(configurer);
  // Set after the base class has run, so the value holds whatever the base class did with the
  // configurer.
  configurer->SetSaveAndRestore(true);
}

sylv::WorkbenchWindowAdvisor * QorvaDiffusionImagingAppWorkbenchAdvisor::CreateWindowAdvisor(
  sylv::IWorkbenchWindowConfigurer::Pointer configurer)
{
  // The welcome perspective and the diffusion default one are not in this list: the first window
  // opens in the former, and a closed intro switches to the latter.
  const QList<QString> perspectiveExcludeList{ QStringLiteral("org.sylvar.uitest.util.EmptyPerspective"),
                                               QStringLiteral("org.sylvar.uitest.util.EmptyPerspective2"),
                                               QStringLiteral("org.orva.perspectives.publicdiffusionimaging"),
                                               QStringLiteral("org.orva.perspectives.diffusionimaginginternal"),
                                               QStringLiteral("org.sylvar.perspectives.help") };
  const QList<QString> viewExcludeList{ QStringLiteral("org.orva.views.controlvisualizationpropertiesview"),
                                        QStringLiteral("org.orva.views.imagenavigator"),
                                        QStringLiteral("org.orva.views.modules"),
                                        QStringLiteral("org.sylvar.ui.internal.introview") };

  configurer->SetInitialSize(QPoint(1000, 770));

  // Handed to the caller as a plain pointer; this class neither keeps nor deletes it.
  auto * advisor = new QorvaExtWorkbenchWindowAdvisor(this, configurer);
  advisor->ShowViewMenuItem(true);
  advisor->ShowNewWindowMenuItem(true);
  advisor->ShowClosePerspectiveMenuItem(true);
  advisor->SetPerspectiveExcludeList(perspectiveExcludeList);
  advisor->SetViewExcludeList(viewExcludeList);
  advisor->ShowViewToolbar(false);
  advisor->ShowPerspectiveToolbar(false);
  advisor->ShowVersionInfo(false);
  advisor->ShowOrvaVersionInfo(false);
  advisor->ShowMemoryIndicator(false);
  advisor->SetProductName(QStringLiteral("ORVA Diffusion"));
  advisor->SetWindowIcon(WINDOW_ICON);
  return advisor;
}

QString QorvaDiffusionImagingAppWorkbenchAdvisor::InitialPerspectiveId()
{
  return WELCOME_PERSPECTIVE_ID;
}
