#ifndef QorvaDiffusionImagingAppWorkbenchAdvisor_h
#define QorvaDiffusionImagingAppWorkbenchAdvisor_h

#include "sylvQtWorkbenchAdvisor.h"

/** The diffusion application's workbench: saved and restored between sessions; its windows are the
 *  platform's extended window, configured for "ORVA Diffusion", and the first opens in the
 *  welcome perspective. */
class QorvaDiffusionImagingAppWorkbenchAdvisor : public sylv::QtWorkbenchAdvisor
{
public:
  /** "org.orva.diffusionimagingapp.perspectives.welcome". */
  static const QString WELCOME_PERSPECTIVE_ID;
  /** The window icon among the plug-in's resources. */
  static const QString WINDOW_ICON;

  ~QorvaDiffusionImagingAppWorkbenchAdvisor() override;

  void Initialize(sylv::IWorkbenchConfigurer::Pointer configurer) override;
  sylv::WorkbenchWindowAdvisor * CreateWindowAdvisor(sylv::IWorkbenchWindowConfigurer::Pointer configurer) override;
  QString InitialPerspectiveId() override;
};

#endif
