#ifndef QorvaExtAppWorkbenchAdvisor_h
#define QorvaExtAppWorkbenchAdvisor_h

#include "sylvQtWorkbenchAdvisor.h"

/** The workbench of the extended application: its windows are QorvaExtWorkbenchWindowAdvisor's
 *  ("Tarvic", 1280 by 800, the view tool bar and the memory indicator shown), they are saved at
 *  the end and restored at the next start, and the first opens in the default perspective. */
class QorvaExtAppWorkbenchAdvisor : public sylv::QtWorkbenchAdvisor
{
public:
  static const QString DEFAULT_PERSPECTIVE_ID;

  void Initialize(sylv::IWorkbenchConfigurer::Pointer configurer) override;
  sylv::WorkbenchWindowAdvisor * CreateWindowAdvisor(sylv::IWorkbenchWindowConfigurer::Pointer configurer) override;
  QString InitialPerspectiveId() override;
  QString GetMainPreferencePageId() const override;
};

#endif
