#ifndef orvaCameraRotationController_h
#define orvaCameraRotationController_h

#include "orvaBaseController.h"
#include "orvaMessage.h"

namespace orva
{

/** Turns a 3-D window's camera about the scene's vertical axis: the slice stepper counts degrees
 *  (0 to 359, starting at 180); moving it by n steps turns the camera by n degrees. */
class CameraRotationController : public BaseController
{
public:
  using Self = CameraRotationController;
  using Superclass = BaseController;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkNewMacro(Self);
  itkTypeMacro(CameraRotationController, BaseController);

  /** Takes the camera's present direction as the stepper's start (position 180) without turning
   *  it; the renderer does so whenever it resets its camera, so that a position always means the
   *  same turn away from the reset view. */
  void ResetRotation();

  /** Sent with the angle (degrees) to turn by whenever the stepper moves. */
  Message<double> RotationRequested;

protected:
  CameraRotationController();
  ~CameraRotationController() override = default;

  void SliceStepperChanged() override;

private:
  static constexpr unsigned int StartPos = 180;
  unsigned int m_LastPos = StartPos;
};

} // namespace orva

#endif
