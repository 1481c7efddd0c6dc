#ifndef QorvaWorkbenchAdvisor_h
#define QorvaWorkbenchAdvisor_h

#include "sylvQtWorkbenchAdvisor.h"

/** The core application's workbench: saved and restored between sessions; its windows are made
 *  by QorvaWorkbenchWindowAdvisor and the first opens in the default perspective. */
class QorvaWorkbenchAdvisor : public sylv::QtWorkbenchAdvisor
{
public:
  /** "org.orva.tessel.defaultperspective". */
  static const QString DEFAULT_PERSPECTIVE_ID;

  ~QorvaWorkbenchAdvisor() override;

  void Initialize(sylv::IWorkbenchConfigurer::Pointer configurer) override;
  sylv::WorkbenchWindowAdvisor * CreateWindowAdvisor(sylv::IWorkbenchWindowConfigurer::Pointer configurer) override;
  QString InitialPerspectiveId() override;
};

#endif
