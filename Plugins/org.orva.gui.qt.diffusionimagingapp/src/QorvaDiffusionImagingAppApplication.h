#ifndef QorvaDiffusionImagingAppApplication_h
#define QorvaDiffusionImagingAppApplication_h

#include "sylvIApplication.h"

#include <QObject>

/** The application "org.orva.qt.diffusionimagingapp": runs the workbench with
 *  QorvaDiffusionImagingAppWorkbenchAdvisor until it ends. */
class QorvaDiffusionImagingAppApplication : public QObject, public sylv::IApplication
{
  Q_OBJECT
  Q_INTERFACES(sylv::IApplication)

public:
  ~QorvaDiffusionImagingAppApplication() override;

  /** EXIT_RESTART when the workbench ended with a restart, else EXIT_OK. */
  QVariant RunApplication() override;
  void StopApplication() override;
};

#endif
