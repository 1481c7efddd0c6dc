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

  /** Sent with the angle (degrees) to turn by whenever the stepper moves. */
  Message<double> RotationRequested;

protected:
  CameraRotationController();
  ~CameraRotationController() override = default;

  void SliceStepperChanged() override;

private:
  unsigned int m_LastPos = 180;
};

} // namespace orva

#endif
