#ifndef sylvIIntroManager_h
#define sylvIIntroManager_h

#include "sylvIIntroPart.h"

namespace sylv
{

class IWorkbenchWindow;

/** The intro of the running product (at most one at a time): shown in the editor area when its
 *  role is "editor", else as the intro view. */
class IIntroManager
{
public:
  virtual ~IIntroManager() = default;

  /** Whether the running product has an intro. */
  virtual bool HasIntro() const = 0;
  /** The intro part while it is shown, else null. */
  virtual IIntroPart::Pointer GetIntro() const = 0;
  /** Shows the intro in the window (the active one when null) and returns it; an intro that is
   *  shown already is brought to the front. Null when the product has no intro. */
  virtual IIntroPart::Pointer ShowIntro(const SmartPointer<IWorkbenchWindow> & window, bool standby) = 0;
  /** Closes the intro (the part is destroyed); false when `part` is not the shown intro. */
  virtual bool CloseIntro(const IIntroPart::Pointer & part) = 0;
  virtual bool IsIntroStandby(const IIntroPart::Pointer & part) const = 0;
  virtual void SetIntroStandby(const IIntroPart::Pointer & part, bool standby) = 0;
};

} // namespace sylv

#endif
