/*
 * Defines the property name once, so that all users share one string.
 */
#include "sylvIJobManager.h"

namespace sylv
{

const std::string IJobManager::PROP_USE_DAEMON_THREADS = "sylvar.jobs.daemon";

} // namespace sylv
