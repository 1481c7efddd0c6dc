#ifndef QorvaDefaultPerspective_h
#define QorvaDefaultPerspective_h

#include "sylvIPerspectiveFactory.h"

/** "Tessel Home": an empty perspective (the editor area alone). */
class QorvaDefaultPerspective : public QObject, public sylv::IPerspectiveFactory
{
  Q_OBJECT
  Q_INTERFACES(sylv::IPerspectiveFactory)

public:
  void BuildInitialLayout(const sylv::IPageLayout::Pointer & layout) override;
};

#endif
