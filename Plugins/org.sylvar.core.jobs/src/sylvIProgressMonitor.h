#ifndef sylvIProgressMonitor_h
#define sylvIProgressMonitor_h

#include "sylvObject.h"

namespace sylv
{

/** Where a running job reports its progress and learns that it was cancelled. A job's `Run`
 *  receives one; a job watches `IsCanceled` and returns soon after it turns true. May be called
 *  from any thread. */
class IProgressMonitor : public virtual Object
{
public:
  sylvObjectMacro(sylv::IProgressMonitor)

    /** Sentinel of BeginTask for work whose total is not known. */
    static constexpr int UNKNOWN = -1;

  /** The work starts: its name and its total in units of work (or UNKNOWN). */
  virtual void BeginTask(const QString & name, int totalWork) = 0;
  /** The work is done (no further calls follow). */
  virtual void Done() = 0;
  /** `work` more units are done; fractions allowed. */
  virtual void InternalWorked(double work) = 0;
  virtual bool IsCanceled() = 0;
  virtual void SetCanceled(bool value) = 0;
  virtual void SetTaskName(const QString & name) = 0;
  /** The name of the part of the work that starts now. */
  virtual void SubTask(const QString & name) = 0;
  /** `work` more whole units are done. */
  virtual void Worked(int work) = 0;
};

} // namespace sylv

#endif
