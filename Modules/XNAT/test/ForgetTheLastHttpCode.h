#pragma once

#include "QorvaHttpStatusCodeHandler.h"
#include "orvaDialogRecorder.h"

#include <QByteArray>

namespace orva::testing
{

/** Brings the status-code handler's memory of the last code to none, so that the next code it is
 *  given shows (it reports a code again only once another was handled). */
inline void ForgetTheLastHttpCode()
{
  const QByteArray text = "Http request failed. {x}: 299: Error transferring x - server replied: x";
  for (int i = 0; i < 2; ++i)
  {
    tarvic::testing::DialogRecorder dialogs;
    QorvaHttpStatusCodeHandler::HandleErrorMessage(text.constData());
    if (dialogs.Dialogs().isEmpty())
    {
      return;
    }
  }
}

} // namespace orva::testing
