#ifndef orvaBaseController_h
#define orvaBaseController_h

#include "orvaStepper.h"

namespace orva
{

/** The base of the controllers a renderer is navigated by: a slice stepper and a time stepper.
 *  Whatever moves a stepper (a view, a recorded interaction, the mouse) moves what the controller
 *  controls. */
class BaseController : public itk::Object
{
public:
  using Self = BaseController;
  using Superclass = itk::Object;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(BaseController, itk::Object);

  /** The stepper through the slices (or angles) this controller offers. */
  Stepper * GetSlice() const { return m_Slice; }
  /** The stepper through time steps. */
  Stepper * GetTime() const { return m_Time; }

protected:
  BaseController();
  ~BaseController() override;

  /** Called whenever the slice stepper moves. */
  virtual void SliceStepperChanged() {}

private:
  Stepper::Pointer m_Slice;
  Stepper::Pointer m_Time;
  unsigned long m_SliceObserver = 0;
};

} // namespace orva

#endif
