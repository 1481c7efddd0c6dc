/*
 * Supplies the inert head entry that JobQueue links into its ring; Run just reports OK.
 */
#include "sylvDummyJob.h"

#include "sylvStatus.h"

namespace sylv
{

DummyJob::DummyJob()
  : InternalJob(QStringLiteral("Queue-Head"), nullptr)
{
}

DummyJob::~DummyJob() = default;

IStatus::Pointer DummyJob::Run(IProgressMonitor::Pointer)
{
  return Status::OK_STATUS(SYLV_STATUS_LOC);
}

} // namespace sylv
