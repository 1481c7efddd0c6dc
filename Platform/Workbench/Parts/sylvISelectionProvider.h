#ifndef sylvISelectionProvider_h
#define sylvISelectionProvider_h

#include "sylvISelection.h"

namespace sylv
{

/** The source of a part's selection. A part sets one on its site; the window's selection service
 *  listens to SelectionChanged and tells everybody which part selected what. */
class ISelectionProvider : public virtual Object
{
public:
  sylvObjectMacro(sylv::ISelectionProvider)

    /** The current selection; may be null. */
    virtual ISelection::ConstPointer GetSelection() const = 0;
  virtual void SetSelection(const ISelection::ConstPointer & selection) = 0;

  /** Sent on every change of the selection, with the new selection (possibly null or empty). */
  Message1<const ISelection::ConstPointer &> SelectionChanged;
};

} // namespace sylv

#endif
