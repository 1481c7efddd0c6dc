/*
 * Reads the intro flag from the system preferences; a missing service and an absent key both count
 * as true.
 */
#include "sylvWorkbenchPreferenceConstants.h"

#include "sylvIPreferencesService.h"
#include "sylvPlatform.h"

namespace sylv
{

bool WorkbenchPreferenceConstants::IsIntroShownAtStart()
{
  IPreferencesService * service = Platform::GetPreferencesService();
  return !service || service->GetSystemPreferences()->GetBool(QString::fromLatin1(SHOW_INTRO), true);
}

} // namespace sylv
