#ifndef sylvViewIntroAdapterPart_h
#define sylvViewIntroAdapterPart_h

#include "sylvViewPart.h"

namespace sylv
{

class IntroManager;

/** The intro view: hosts an intro whose role is not "editor". */
class ViewIntroAdapterPart : public ViewPart
{
public:
  explicit ViewIntroAdapterPart(IntroManager * manager);
  ~ViewIntroAdapterPart() override;

  void CreatePartControl(QWidget * parent) override;
  void SetFocus() override;

private:
  IntroManager * m_Manager;
};

} // namespace sylv

#endif
