#ifndef QorvaExtApplication_h
#define QorvaExtApplication_h

#include "sylvIApplication.h"

#include <QObject>

/** The extended workbench application: runs the workbench with QorvaExtAppWorkbenchAdvisor until
 *  it closes; a restart of the workbench asks the platform for a restart. */
class QorvaExtApplication : public QObject, public sylv::IApplication
{
  Q_OBJECT
  Q_INTERFACES(sylv::IApplication)

public:
  QorvaExtApplication();
  ~QorvaExtApplication() override;

  QVariant RunApplication() override;
  void StopApplication() override;
};

#endif
