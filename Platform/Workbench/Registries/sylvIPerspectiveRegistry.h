#ifndef sylvIPerspectiveRegistry_h
#define sylvIPerspectiveRegistry_h

#include "sylvIPerspectiveDescriptor.h"

#include <QList>

namespace sylv
{

/** The perspectives of the started plug-ins (point "org.sylvar.ui.perspectives"). */
class IPerspectiveRegistry
{
public:
  virtual ~IPerspectiveRegistry() = default;

  virtual IPerspectiveDescriptor::Pointer FindPerspectiveWithId(const QString & id) const = 0;
  virtual IPerspectiveDescriptor::Pointer FindPerspectiveWithLabel(const QString & label) const = 0;
  /** All perspectives in plug-in start order and document order. */
  virtual QList<IPerspectiveDescriptor::Pointer> GetPerspectives() const = 0;
  /** The perspective a new window opens in when nothing else is asked for (the workbench
   *  advisor's initial perspective, unless set otherwise). */
  virtual QString GetDefaultPerspective() const = 0;
  virtual void SetDefaultPerspective(const QString & id) = 0;
};

} // namespace sylv

#endif
