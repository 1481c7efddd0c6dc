/*
 * Creates both steppers and routes the slice stepper's ModifiedEvent to the virtual
 * SliceStepperChanged; the time stepper is not observed here.
 */
#include "orvaBaseController.h"

#include <itkCommand.h>

namespace orva
{

BaseController::BaseController()
  : m_Slice(Stepper::New())
  , m_Time(Stepper::New())
{
  auto command = itk::SimpleMemberCommand<BaseController>::New();
  command->SetCallbackFunction(this, &BaseController::SliceStepperChanged);
  m_SliceObserver = m_Slice->AddObserver(itk::ModifiedEvent(), command);
}

BaseController::~BaseController()
{
  // The command holds a plain pointer to this controller, and other owners may keep the stepper
  // alive longer.
  m_Slice->RemoveObserver(m_SliceObserver);
}

} // namespace orva
