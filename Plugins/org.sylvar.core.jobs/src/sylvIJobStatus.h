#ifndef sylvIJobStatus_h
#define sylvIJobStatus_h

#include "sylvIStatus.h"

namespace sylv
{

class Job;

/** A status that names the job it is about. */
class IJobStatus : public virtual IStatus
{
public:
  sylvObjectMacro(sylv::IJobStatus)

    virtual SmartPointer<Job> GetJob() const = 0;
};

} // namespace sylv

#endif
