#ifndef QorvaCoreApplication_h
#define QorvaCoreApplication_h

#include "sylvIApplication.h"

#include <QObject>

/** The core application: runs the workbench with QorvaWorkbenchAdvisor until it ends. */
class QorvaCoreApplication : public QObject, public sylv::IApplication
{
  Q_OBJECT
  Q_INTERFACES(sylv::IApplication)

public:
  ~QorvaCoreApplication() override;

  /** EXIT_RESTART when the workbench ended with a restart, else EXIT_OK. */
  QVariant RunApplication() override;
  void StopApplication() override;
};

#endif
