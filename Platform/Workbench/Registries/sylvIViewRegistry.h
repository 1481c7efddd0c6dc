#ifndef sylvIViewRegistry_h
#define sylvIViewRegistry_h

#include "sylvIViewDescriptor.h"

namespace sylv
{

/** The views the workbench knows: those of the started plug-ins (point "org.sylvar.ui.views") in
 *  plug-in start order and document order, followed by the workbench's intro view. */
class IViewRegistry
{
public:
  /** The id of the view that hosts an intro whose role is not "editor". */
  static constexpr const char * INTRO_VIEW_ID = "org.sylvar.ui.internal.introview";

  virtual ~IViewRegistry() = default;

  /** The view of that id, or null. */
  virtual IViewDescriptor::Pointer Find(const QString & id) const = 0;
  virtual QList<IViewDescriptor::Pointer> GetViews() const = 0;
};

} // namespace sylv

#endif
