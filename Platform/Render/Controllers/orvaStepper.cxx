/*
 * Clamps a position to a step count and signals only real changes; Next and Previous go through
 * SetPos.
 */
#include "orvaStepper.h"

#include <algorithm>

namespace orva
{

void Stepper::SetSteps(unsigned int steps)
{
  // Zero is handled apart because steps - 1 would wrap. Going from 10 steps to 5 at position 7
  // gives position 4.
  const unsigned int pos = steps == 0 ? 0 : std::min(m_Pos, steps - 1);
  if (steps != m_Steps || pos != m_Pos)
  {
    m_Steps = steps;
    m_Pos = pos;
    this->Modified();
  }
}

void Stepper::SetPos(unsigned int pos)
{
  pos = m_Steps == 0 ? 0 : std::min(pos, m_Steps - 1);
  if (pos != m_Pos)
  {
    m_Pos = pos;
    this->Modified();
  }
}

void Stepper::Next()
{
  if (m_Pos + 1 < m_Steps)
  {
    this->SetPos(m_Pos + 1);
  }
}

void Stepper::Previous()
{
  if (m_Pos > 0)
  {
    this->SetPos(m_Pos - 1);
  }
}

} // namespace orva
