#ifndef QorvaActionBarAdvisor_h
#define QorvaActionBarAdvisor_h

#include "sylvActionBarAdvisor.h"

/** The core application's action bars: the window advisor builds them, so this fills nothing. */
class QorvaActionBarAdvisor : public sylv::ActionBarAdvisor
{
public:
  explicit QorvaActionBarAdvisor(sylv::IActionBarConfigurer::Pointer configurer);
  ~QorvaActionBarAdvisor() override;

protected:
  void FillMenuBar(QMenuBar * menuBar) override;
};

#endif
