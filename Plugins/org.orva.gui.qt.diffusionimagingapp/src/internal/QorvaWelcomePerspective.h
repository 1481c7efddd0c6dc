#ifndef QorvaWelcomePerspective_h
#define QorvaWelcomePerspective_h

#include "sylvIPerspectiveFactory.h"

/** "Data Display", the perspective the diffusion application opens in: empty, so that the editor
 *  area with the welcome page fills the window. */
class QorvaWelcomePerspective : public QObject, public sylv::IPerspectiveFactory
{
  Q_OBJECT
  Q_INTERFACES(sylv::IPerspectiveFactory)

public:
  void BuildInitialLayout(const sylv::IPageLayout::Pointer & layout) override;
};

#endif
