/*
 * Keeps jobs in a ring made of their own links, closed by a head that links to itself when the
 * queue is empty. Enqueue walks from the back toward the front for as long as CanOvertake agrees,
 * while Peek and Dequeue take the entry before the head.
 */
#include "sylvJobQueue.h"

namespace sylv
{

JobQueue::JobQueue(bool allowConflictOvertaking)
  : m_Head(new DummyJob())
  , m_AllowConflictOvertaking(allowConflictOvertaking)
{
  m_Head->SetNext(m_Head);
  m_Head->SetPrevious(m_Head);
}

JobQueue::~JobQueue()
{
  // Unlinks job by job (not by letting the counted links fall, which would recurse once per job),
  // and breaks the head's link to itself.
  while (!IsEmpty())
  {
    Dequeue();
  }
  m_Head->SetPrevious(nullptr);
  m_Head->SetNext(nullptr);
}

void JobQueue::Clear()
{
  m_Head->SetNext(m_Head);
  m_Head->SetPrevious(m_Head);
}

InternalJob::Pointer JobQueue::Dequeue()
{
  // This counted reference keeps the job alive while its neighbours let go of it.
  const InternalJob::Pointer front = Peek();
  if (front)
  {
    front->Remove();
  }
  return front;
}

void JobQueue::Enqueue(const InternalJob::Pointer & job)
{
  InternalJob * entry = m_Head->NextEntry();
  // With starts 10, 20 and 30 queued and no stamps or conflicts, a job starting at 15 passes 30
  // and 20, stops at 10 and lands between 10 and 20.
  while (CanOvertake(job.GetPointer(), entry))
  {
    entry = entry->NextEntry();
  }
  // Insert behind `entry`, between it and the job that was behind it.
  InternalJob * const behind = entry->PreviousEntry();
  job->SetNext(entry);
  job->SetPrevious(behind);
  behind->SetNext(job);
  entry->SetPrevious(job);
}

bool JobQueue::IsEmpty() const
{
  return m_Head->NextEntry() == m_Head.GetPointer();
}

InternalJob::Pointer JobQueue::Peek() const
{
  InternalJob * const front = m_Head->PreviousEntry();
  return front == m_Head.GetPointer() ? InternalJob::Pointer() : InternalJob::Pointer(front);
}

Poco::Timestamp::TimeVal JobQueue::FrontStartTime() const
{
  const InternalJob * const front = m_Head->PreviousEntry();
  return front == m_Head.GetPointer() ? InternalJob::T_INFINITE : front->GetStartTime().epochMicroseconds();
}

void JobQueue::Remove(const InternalJob::Pointer & job)
{
  job->Remove();
}

void JobQueue::Resort(const InternalJob::Pointer & job)
{
  // Must come first: Enqueue overwrites both links, and the old neighbours would go on pointing at
  // the job.
  job->Remove();
  Enqueue(job);
}

bool JobQueue::CanOvertake(const InternalJob * newEntry, const InternalJob * queueEntry) const
{
  if (queueEntry == m_Head.GetPointer())
  {
    return false;
  }
  const Poco::Timestamp::TimeVal stamp = newEntry->GetWaitQueueStamp().epochMicroseconds();
  // Tested before start time and conflicts, so a smaller stamp passes even a conflicting job; a
  // stamp of 0 never qualifies.
  if (stamp > 0 && stamp < queueEntry->GetWaitQueueStamp().epochMicroseconds())
  {
    return true;
  }
  if (newEntry->GetStartTime() >= queueEntry->GetStartTime())
  {
    return false;
  }
  return m_AllowConflictOvertaking || !newEntry->IsConflicting(queueEntry);
}

} // namespace sylv
