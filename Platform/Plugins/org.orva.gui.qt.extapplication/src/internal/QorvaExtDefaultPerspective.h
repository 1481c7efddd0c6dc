#ifndef QorvaExtDefaultPerspective_h
#define QorvaExtDefaultPerspective_h

#include "sylvIPerspectiveFactory.h"

/** The extended application's default perspective: the data manager left of the editor area. */
class QorvaExtDefaultPerspective : public QObject, public sylv::IPerspectiveFactory
{
  Q_OBJECT
  Q_INTERFACES(sylv::IPerspectiveFactory)

public:
  void BuildInitialLayout(const sylv::IPageLayout::Pointer & layout) override;
};

#endif
