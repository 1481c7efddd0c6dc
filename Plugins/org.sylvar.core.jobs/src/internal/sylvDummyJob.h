#ifndef sylvDummyJob_h
#define sylvDummyJob_h

#include "sylvInternalJob.h"

namespace sylv
{

/** The head of a job queue ("Queue-Head"); never scheduled. */
class DummyJob : public InternalJob
{
public:
  sylvObjectMacro(sylv::DummyJob)

    DummyJob();
  ~DummyJob() override;

  /** The OK status. */
  IStatus::Pointer Run(IProgressMonitor::Pointer monitor) override;
};

} // namespace sylv

#endif
