/*
 * A single table drives the registration of job listeners: each row ties an event bit to the
 * message that announces the event and the listener operation it calls. Adding picks the rows
 * whose bits the listener asks for, while removal and the exception handlers go through every row.
 * Listeners are held as plain pointers throughout.
 */
#include "sylvIJobChangeListener.h"

namespace sylv
{

namespace
{

/** Each kind of event: its bit, its message and the listener operation it calls. */
struct Kind
{
  IJobChangeListener::Events::Type type;
  IJobChangeListener::Events::EventType IJobChangeListener::Events::*message;
  void (IJobChangeListener::*operation)(const IJobChangeEvent::ConstPointer &);
};

// A new kind of event needs a row here, or no listener is registered for it. The operations are
// virtual, so a call through the member pointer reaches the listener's override.
const Kind Kinds[] = {
  { IJobChangeListener::Events::ABOUT_TO_RUN, &IJobChangeListener::Events::jobAboutToRun, &IJobChangeListener::AboutToRun },
  { IJobChangeListener::Events::AWAKE, &IJobChangeListener::Events::jobAwake, &IJobChangeListener::Awake },
  { IJobChangeListener::Events::DONE, &IJobChangeListener::Events::jobDone, &IJobChangeListener::Done },
  { IJobChangeListener::Events::RUNNING, &IJobChangeListener::Events::jobRunning, &IJobChangeListener::Running },
  { IJobChangeListener::Events::SCHEDULED, &IJobChangeListener::Events::jobScheduled, &IJobChangeListener::Scheduled },
  { IJobChangeListener::Events::SLEEPING, &IJobChangeListener::Events::jobSleeping, &IJobChangeListener::Sleeping }
};

} // namespace

void IJobChangeListener::Events::AddListener(IJobChangeListener * listener)
{
  if (!listener)
  {
    return;
  }
  const Types types = listener->ListenedEventTypes();
  for (const Kind & kind : Kinds)
  {
    // A listener that returns ABOUT_TO_RUN | DONE (0x05) matches only the rows with bits 0x01 and
    // 0x04, so it joins two messages.
    if (types & kind.type)
    {
      (this->*kind.message).AddListener(Delegate(listener, kind.operation));
    }
  }
}

void IJobChangeListener::Events::RemoveListener(IJobChangeListener * listener)
{
  if (!listener)
  {
    return;
  }
  // The listener is not asked for its types again, since its answer may differ from the one given
  // when it was added.
  for (const Kind & kind : Kinds)
  {
    (this->*kind.message).RemoveListener(Delegate(listener, kind.operation));
  }
}

void IJobChangeListener::Events::SetExceptionHandler(const AbstractExceptionHandler & handler)
{
  for (const Kind & kind : Kinds)
  {
    (this->*kind.message).SetExceptionHandler(handler);
  }
}

void IJobChangeListener::Events::SetExceptionHandler(const std::shared_ptr<const AbstractExceptionHandler> & handler)
{
  for (const Kind & kind : Kinds)
  {
    (this->*kind.message).SetExceptionHandler(handler);
  }
}

// Nothing is unregistered here, so the listener must be removed before it is destroyed.
IJobChangeListener::~IJobChangeListener() = default;

void IJobChangeListener::AboutToRun(const IJobChangeEvent::ConstPointer &) {}

void IJobChangeListener::Awake(const IJobChangeEvent::ConstPointer &) {}

void IJobChangeListener::Done(const IJobChangeEvent::ConstPointer &) {}

void IJobChangeListener::Running(const IJobChangeEvent::ConstPointer &) {}

void IJobChangeListener::Scheduled(const IJobChangeEvent::ConstPointer &) {}

void IJobChangeListener::Sleeping(const IJobChangeEvent::ConstPointer &) {}

} // namespace sylv
