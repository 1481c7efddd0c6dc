#ifndef sylvIProgressMonitorWithBlocking_h
#define sylvIProgressMonitorWithBlocking_h

#include "sylvIProgressMonitor.h"
#include "sylvIStatus.h"

namespace sylv
{

/** A progress monitor that can also show why its work waits (see JobManager::ReportBlocked). */
class IProgressMonitorWithBlocking : public IProgressMonitor
{
public:
  sylvObjectMacro(sylv::IProgressMonitorWithBlocking)

    /** The work waits; `reason` says for what. */
    virtual void SetBlocked(IStatus::Pointer reason) = 0;
  /** The work goes on. */
  virtual void ClearBlocked() = 0;
};

} // namespace sylv

#endif
