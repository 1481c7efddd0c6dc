/*
 * Turns an exception into readable text and wraps such text in an error status, the two steps that
 * Worker::HandleException chains for a failed job.
 */
#include "sylvJobFailure.h"

#include "sylvJobManager.h"
#include "sylvStatus.h"
#include "zorbException.h"

#include <Poco/Exception.h>

namespace sylv
{

QString ExceptionText(const std::exception & exception)
{
  // Poco's what() gives only the generic name of the exception class, so this cast comes before
  // the fallback to keep the message given at the throw.
  if (const auto * poco = dynamic_cast<const Poco::Exception *>(&exception))
  {
    return QString::fromStdString(poco->displayText());
  }
  if (const auto * platform = dynamic_cast<const zorbException *>(&exception))
  {
    return platform->message();
  }
  return QString::fromUtf8(exception.what());
}

IStatus::Pointer JobFailureStatus(const QString & jobName, const QString & text)
{
  return IStatus::Pointer(new Status(IStatus::ERROR_TYPE, JobManager::PI_JOBS(), JobManager::PLUGIN_ERROR,
                                     QStringLiteral("An internal error occurred while executing the job: ") + jobName,
                                     zorbException(text), SYLV_STATUS_LOC));
}

} // namespace sylv
