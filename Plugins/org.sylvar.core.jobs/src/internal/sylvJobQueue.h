#ifndef sylvJobQueue_h
#define sylvJobQueue_h

#include "sylvDummyJob.h"

namespace sylv
{

/** A queue of jobs ordered by start time, earliest at the front; among equal start times the one
 *  enqueued first stays ahead. A circular doubly linked list threaded through the jobs' own links
 *  and closed by a head job: the head's previous link is the front, its next link the back, and
 *  next links lead toward the front. A job is in at most one queue (or blocked chain) at a time.
 *
 *  A queue that does not allow conflict overtaking never lets a job pass a job whose rule it
 *  conflicts with. A job that was queued earlier (a smaller wait-queue stamp, above 0) passes
 *  later ones, so that a job coming back regains its place. Not thread-safe: the job manager
 *  uses its queues under its lock. */
class JobQueue : public Object
{
public:
  sylvObjectMacro(sylv::JobQueue)

    explicit JobQueue(bool allowConflictOvertaking);
  ~JobQueue() override;
  JobQueue(const JobQueue &) = delete;
  JobQueue & operator=(const JobQueue &) = delete;

  /** Empties the queue; the jobs that were in it keep their links and states. */
  void Clear();
  /** Unlinks and returns the front job; null when the queue is empty. */
  InternalJob::Pointer Dequeue();
  /** Inserts a job that is in no list at its place. */
  void Enqueue(const InternalJob::Pointer & job);
  bool IsEmpty() const;
  /** The front job; null when the queue is empty. */
  InternalJob::Pointer Peek() const;
  /** The front job's start time; T_INFINITE when the queue is empty. */
  Poco::Timestamp::TimeVal FrontStartTime() const;
  void Remove(const InternalJob::Pointer & job);
  /** Moves a queued job to its place after its start time changed. */
  void Resort(const InternalJob::Pointer & job);

private:
  bool CanOvertake(const InternalJob * newEntry, const InternalJob * queueEntry) const;

  const InternalJob::Pointer m_Head;
  const bool m_AllowConflictOvertaking;
};

} // namespace sylv

#endif
