#ifndef sylvJobListeners_h
#define sylvJobListeners_h

#include "sylvIJobChangeListener.h"
#include "sylvInternalJob.h"

#include <atomic>
#include <exception>
#include <memory>

namespace sylv
{

/** The job manager's notifier: turns each change of a job into a JobChangeEvent and delivers it
 *  first to the global listeners (which hear every job), then to the job's own listeners. Called
 *  with no lock held, on the thread that caused the change. A listener that throws is logged and
 *  delivery goes on. */
class JobListeners
{
public:
  /** One kind of event: picks its message out of a multiplexer. */
  class IListenerDoit
  {
  public:
    virtual ~IListenerDoit() = default;
    virtual const IJobChangeListener::Events::EventType & Message(const IJobChangeListener::Events & events) const = 0;
    void Notify(const IJobChangeListener::Events & events, const IJobChangeEvent::ConstPointer & event) const
    {
      Message(events).Send(event);
    }
  };

  /** The handler of what listeners throw: JobListeners::HandleException. */
  class ExceptionHandler : public AbstractExceptionHandler
  {
  public:
    void HandleException(const std::exception & exception) const override;
    AbstractExceptionHandler * Clone() const override;
  };

  /** One handler that every job's listeners share. */
  static const std::shared_ptr<const AbstractExceptionHandler> & SharedExceptionHandler();

  JobListeners();
  JobListeners(const JobListeners &) = delete;
  JobListeners & operator=(const JobListeners &) = delete;

  void AboutToRun(const InternalJob::Pointer & job);
  void Awake(const InternalJob::Pointer & job);
  void Done(const InternalJob::Pointer & job, const IStatus::Pointer & result, bool reschedule);
  void Running(const InternalJob::Pointer & job);
  void Scheduled(const InternalJob::Pointer & job, Poco::Int64 delay, bool reschedule);
  void Sleeping(const InternalJob::Pointer & job);

  /** Nothing for an OperationCanceledException; otherwise one error line (category "Sylvar"):
   *  "Problems occurred when invoking code from plug-in: org.sylvar.core.jobs (<text>)". */
  static void HandleException(const std::exception & exception);

  /** Whether anyone would hear the scheduled event of this job. */
  bool ListensToScheduled(const InternalJob::Pointer & job) const;

  void AddGlobalListener(IJobChangeListener * listener);
  void RemoveGlobalListener(IJobChangeListener * listener);

  /** The global listeners (change them with AddGlobalListener and RemoveGlobalListener). */
  IJobChangeListener::Events global;

private:
  bool Listens(const IListenerDoit & doit, const InternalJob::Pointer & job) const;
  void DoNotify(const IListenerDoit & doit, const InternalJob::Pointer & job, const IStatus::Pointer & result,
                Poco::Int64 delay, bool reschedule);

  /** Whether a global listener was ever added; until then no event needs the global messages. */
  std::atomic<bool> m_HadGlobalListeners{ false };
  const std::unique_ptr<const IListenerDoit> m_AboutToRun;
  const std::unique_ptr<const IListenerDoit> m_Awake;
  const std::unique_ptr<const IListenerDoit> m_Done;
  const std::unique_ptr<const IListenerDoit> m_Running;
  const std::unique_ptr<const IListenerDoit> m_Scheduled;
  const std::unique_ptr<const IListenerDoit> m_Sleeping;
};

} // namespace sylv

#endif
