#ifndef sylvIJobChangeListener_h
#define sylvIJobChangeListener_h

#include "sylvIJobChangeEvent.h"
#include "sylvMessage.h"

#include <QFlags>

#include <memory>

namespace sylv
{

/** Hears the changes of jobs: of one job (Job::AddJobChangeListener) or of every job
 *  (IJobManager::AddJobChangeListener). Called on the thread that caused the change, with no lock
 *  of the job framework held, so a listener may schedule, cancel, put to sleep or wake jobs, and
 *  add or remove listeners (which applies from the next event). What a listener throws is logged
 *  and the other listeners are still told.
 *
 *  A listener is not owned: keep it alive until it is removed and no event is being delivered to
 *  it any more (a delivery that started before the removal may still reach it). */
class IJobChangeListener
{
public:
  /** The listener multiplexer: one message per kind of event, in the bit order of Type. */
  struct Events
  {
    enum Type
    {
      NONE = 0x00,
      ABOUT_TO_RUN = 0x01,
      AWAKE = 0x02,
      DONE = 0x04,
      RUNNING = 0x08,
      SCHEDULED = 0x10,
      SLEEPING = 0x20,
      ALL = 0xFF
    };
    Q_DECLARE_FLAGS(Types, Type)

    using EventType = Message1<const IJobChangeEvent::ConstPointer &>;
    using Delegate = MessageDelegate1<IJobChangeListener, const IJobChangeEvent::ConstPointer &>;

    EventType jobAboutToRun;
    EventType jobAwake;
    EventType jobDone;
    EventType jobRunning;
    EventType jobScheduled;
    EventType jobSleeping;

    /** Adds the listener to the messages of the kinds its ListenedEventTypes names (read once);
     *  a listener that is already there is not added twice. Nothing for null. */
    void AddListener(IJobChangeListener * listener);
    /** Removes the listener from every message. Nothing for null or a listener not added. */
    void RemoveListener(IJobChangeListener * listener);
    /** Each message gets its own copy of the handler. */
    void SetExceptionHandler(const AbstractExceptionHandler & handler);
    /** The messages share the handler. */
    void SetExceptionHandler(const std::shared_ptr<const AbstractExceptionHandler> & handler);
  };

  virtual ~IJobChangeListener();

  /** The kinds of events this listener wants. */
  virtual Events::Types ListenedEventTypes() = 0;

  /** A worker took the job and the job agreed to run. */
  virtual void AboutToRun(const IJobChangeEvent::ConstPointer & event);
  /** A sleeping job was woken without a delay. */
  virtual void Awake(const IJobChangeEvent::ConstPointer & event);
  /** The job ended (event->GetResult() says how), or it was cancelled before it ran. */
  virtual void Done(const IJobChangeEvent::ConstPointer & event);
  /** The job has started running. */
  virtual void Running(const IJobChangeEvent::ConstPointer & event);
  /** The job was accepted for scheduling. */
  virtual void Scheduled(const IJobChangeEvent::ConstPointer & event);
  /** The job was put to sleep. */
  virtual void Sleeping(const IJobChangeEvent::ConstPointer & event);
};

} // namespace sylv

Q_DECLARE_OPERATORS_FOR_FLAGS(sylv::IJobChangeListener::Events::Types)

#endif
