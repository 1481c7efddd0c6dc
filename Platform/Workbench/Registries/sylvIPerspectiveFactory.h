#ifndef sylvIPerspectiveFactory_h
#define sylvIPerspectiveFactory_h

#include "sylvIPageLayout.h"

#include <QObject>

namespace sylv
{

/** Makes the initial layout of a perspective (class named in a `perspective` element). */
class IPerspectiveFactory
{
public:
  virtual ~IPerspectiveFactory() = default;

  virtual void BuildInitialLayout(const IPageLayout::Pointer & layout) = 0;
};

} // namespace sylv

Q_DECLARE_INTERFACE(sylv::IPerspectiveFactory, "org.sylvar.ui.IPerspectiveFactory")

#endif
