#ifndef sylvISelectionService_h
#define sylvISelectionService_h

#include "sylvISelection.h"
#include "sylvIWorkbenchPart.h"

namespace sylv
{

/** The selections of the parts of one window: every part that set a selection provider on its
 *  site publishes through here. */
class ISelectionService
{
public:
  virtual ~ISelectionService() = default;

  /** The selection of the active part; null when it has none. */
  virtual ISelection::ConstPointer GetSelection() const = 0;
  /** The last selection of the part with that id; null when it has none (or is not open). */
  virtual ISelection::ConstPointer GetSelection(const QString & partId) const = 0;

  /** Sent whenever a part's selection changes, with the part and its new selection; when a part
   *  that published selections closes, it is sent once more with a null selection. */
  Message2<const IWorkbenchPart::Pointer &, const ISelection::ConstPointer &> SelectionChanged;
};

} // namespace sylv

#endif
