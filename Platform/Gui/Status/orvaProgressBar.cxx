/*
 * Keeps one count of announced and finished steps for the process and passes it to the registered
 * implementations. Each change of the count goes through Update, which also starts the count
 * afresh once all steps are done.
 */
#include "orvaProgressBar.h"

#include <algorithm>

namespace orva
{

ProgressBar * ProgressBar::GetInstance()
{
  static ProgressBar instance;
  return &instance;
}

void ProgressBar::RegisterImplementation(ProgressBarImplementation * implementation)
{
  // Null and repeated registrations are ignored. A new implementation gets the current count at
  // once, so one that appears during work starts at the right place.
  if (implementation &&
      std::find(m_Implementations.begin(), m_Implementations.end(), implementation) == m_Implementations.end())
  {
    m_Implementations.push_back(implementation);
    implementation->SetProgress(m_Done, m_Total);
  }
}

void ProgressBar::UnregisterImplementation(ProgressBarImplementation * implementation)
{
  m_Implementations.erase(std::remove(m_Implementations.begin(), m_Implementations.end(), implementation),
                          m_Implementations.end());
}

void ProgressBar::AddStepsToDo(unsigned int steps)
{
  m_Total += steps;
  Update();
}

void ProgressBar::Progress(unsigned int steps)
{
  m_Done = std::min(m_Total, m_Done + steps);
  Update();
}

void ProgressBar::Reset()
{
  // Making the two counts equal lets Update treat the work as finished.
  m_Done = m_Total;
  Update();
}

void ProgressBar::SetPercentageVisible(bool visible)
{
  for (ProgressBarImplementation * implementation : m_Implementations)
  {
    implementation->SetPercentageVisible(visible);
  }
}

void ProgressBar::Update()
{
  // The copies keep the figures for the loop, because the members are zeroed before it. After 4
  // announced steps, 3 done sends "3 of 4"; the fourth resets both members and sends "0 of 0",
  // never "4 of 4".
  const unsigned int done = m_Done;
  const unsigned int total = m_Total;
  if (m_Done >= m_Total)
  {
    m_Done = 0;
    m_Total = 0;
  }
  for (ProgressBarImplementation * implementation : m_Implementations)
  {
    implementation->SetProgress(done >= total ? 0 : done, done >= total ? 0 : total);
  }
}

} // namespace orva
