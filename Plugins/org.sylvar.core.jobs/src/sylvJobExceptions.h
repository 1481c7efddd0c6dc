#ifndef sylvJobExceptions_h
#define sylvJobExceptions_h

#include <Poco/Exception.h>

namespace sylv
{

// The exceptions of the job framework. Each has Poco's usual constructor set (a code; a message
// and a code; a message, an argument text and a code; a message, a nested Poco exception and a
// code; a copy), with the code 0 by default, and answers name(), className(), clone() and
// rethrow() for its own class.

/** Thrown inside the worker pool to leave a worker's loop. */
POCO_DECLARE_EXCEPTION(, FinallyThrowException, Poco::RuntimeException)

/** A value outside what an operation accepts (a priority that is none of the five). */
POCO_DECLARE_EXCEPTION(, IllegalArgumentException, Poco::Exception)

/** An operation that the object's state does not allow (scheduling after shutdown). */
POCO_DECLARE_EXCEPTION(, IllegalStateException, Poco::RuntimeException)

POCO_DECLARE_EXCEPTION(, InterruptedException, Poco::RuntimeException)

POCO_DECLARE_EXCEPTION(, JobRuntimeException, Poco::RuntimeException)

/** Thrown by code that gives up because it was cancelled; listeners of job changes may throw it
 *  without anything being logged. */
POCO_DECLARE_EXCEPTION(, OperationCanceledException, Poco::RuntimeException)

} // namespace sylv

#endif
