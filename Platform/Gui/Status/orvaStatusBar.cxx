/*
 * Hands status messages to one exchangeable implementation through a single object for the
 * process. Messages are not stored: those sent while no implementation is set are dropped, and a
 * new one does not get earlier messages.
 */
#include "orvaStatusBar.h"

namespace orva
{

StatusBar * StatusBar::GetInstance()
{
  static StatusBar instance;
  return &instance;
}

void StatusBar::SetImplementation(StatusBarImplementation * implementation)
{
  // The pointer is not owned. Whoever sets it has to withdraw it before the implementation dies,
  // as QorvaStatusBar does in its destructor; null is allowed and turns the calls below into
  // no-ops.
  m_Implementation = implementation;
}

void StatusBar::DisplayText(const char * text, int timeoutMs)
{
  if (m_Implementation)
  {
    m_Implementation->DisplayText(text, timeoutMs);
  }
}

void StatusBar::DisplayErrorText(const char * text)
{
  if (m_Implementation)
  {
    m_Implementation->DisplayErrorText(text);
  }
}

void StatusBar::DisplayWarningText(const char * text, int timeoutMs)
{
  if (m_Implementation)
  {
    m_Implementation->DisplayWarningText(text, timeoutMs);
  }
}

void StatusBar::DisplayGreyValueText(const char * text)
{
  if (m_Implementation)
  {
    m_Implementation->DisplayGreyValueText(text);
  }
}

void StatusBar::Clear()
{
  if (m_Implementation)
  {
    m_Implementation->Clear();
  }
}

void StatusBar::SetSizeGripEnabled(bool enable)
{
  if (m_Implementation)
  {
    m_Implementation->SetSizeGripEnabled(enable);
  }
}

} // namespace orva
