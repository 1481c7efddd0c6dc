/*
 * Generates the members of the six exception classes through Poco's macro. The quoted text is what
 * name() returns, and the typeinfo header serves className(), which the macro builds on typeid.
 */
#include "sylvJobExceptions.h"

#include <typeinfo>

namespace sylv
{

POCO_IMPLEMENT_EXCEPTION(FinallyThrowException, Poco::RuntimeException, "FinallyThrow")
POCO_IMPLEMENT_EXCEPTION(IllegalArgumentException, Poco::Exception, "IllegalArgument")
POCO_IMPLEMENT_EXCEPTION(IllegalStateException, Poco::RuntimeException, "IllegalState")
POCO_IMPLEMENT_EXCEPTION(InterruptedException, Poco::RuntimeException, "Interrupted Exception")
POCO_IMPLEMENT_EXCEPTION(JobRuntimeException, Poco::RuntimeException, "Job Runtime Exception")
POCO_IMPLEMENT_EXCEPTION(OperationCanceledException, Poco::RuntimeException, "Operation Canceled")

} // namespace sylv
