#ifndef sylvJobFailure_h
#define sylvJobFailure_h

#include "sylvIStatus.h"

#include <QString>

#include <exception>

namespace sylv
{

/** The most telling text of an exception: Poco's display text ("Illegal state: reason"), the
 *  platform exception's message, or what(). */
QString ExceptionText(const std::exception & exception);

/** The error status of a job that failed inside the job framework's hands (its Run threw or
 *  returned nothing, its ShouldRun threw ...): severity error, plug-in id "org.sylvar.core.jobs",
 *  code JobManager::PLUGIN_ERROR, the message "An internal error occurred while executing the
 *  job: " and the job's name, and as its exception a zorbException with `text`. */
IStatus::Pointer JobFailureStatus(const QString & jobName, const QString & text);

} // namespace sylv

#endif
