/*
 * Turns stepper moves into relative angles by remembering the last position: going from 180 to 190
 * sends 10, and back to 185 sends -5.
 */
#include "orvaCameraRotationController.h"

namespace orva
{

CameraRotationController::CameraRotationController()
{
  this->GetSlice()->SetSteps(360);
  this->GetSlice()->SetPos(m_LastPos);
}

void CameraRotationController::ResetRotation()
{
  // Set before the stepper moves, so that SliceStepperChanged finds a difference of zero and sends
  // nothing.
  m_LastPos = StartPos;
  this->GetSlice()->SetPos(StartPos);
}

void CameraRotationController::SliceStepperChanged()
{
  const unsigned int pos = this->GetSlice()->GetPos();
  const double angle = static_cast<double>(pos) - static_cast<double>(m_LastPos);
  m_LastPos = pos;
  if (angle != 0.0)
  {
    this->RotationRequested.Send(angle);
  }
}

} // namespace orva
