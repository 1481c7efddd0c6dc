#pragma once

#include "QorvaHttpStatusCodeHandler.h"
#include "orvaDialogRecorder.h"
#include "zorbXnatRequestFailure.h"

namespace orva::testing
{

/** Brings the status-code handler's memory of the last code to none, so that the next code it is
 *  given shows (it reports a code again only once another was handled). */
inline void ForgetTheLastHttpCode()
{
  qFolioFailure unknown;
  unknown.kind = qFolioAPI::ErrorNetwork;
  unknown.networkError = 299;
  const zorbXnatRequestFailure failure(QStringLiteral("x"), unknown);
  for (int i = 0; i < 2; ++i)
  {
    tarvic::testing::DialogRecorder dialogs;
    QorvaHttpStatusCodeHandler::HandleErrorMessage(failure);
    if (dialogs.Dialogs().isEmpty())
    {
      return;
    }
  }
}

} // namespace orva::testing
