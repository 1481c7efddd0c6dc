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
  const InternalJob::Pointer front = Peek();
  if (front)
  {
    front->Remove();
  }
  return front;
}

void JobQueue::Enqueue(const InternalJob::Pointer & job)
{
  InternalJob::Pointer entry = m_Head->Next();
  while (CanOvertake(job, entry))
  {
    entry = entry->Next();
  }
  // Insert behind `entry`, between it and the job that was behind it.
  const InternalJob::Pointer behind = entry->Previous();
  job->SetNext(entry);
  job->SetPrevious(behind);
  behind->SetNext(job);
  entry->SetPrevious(job);
}

bool JobQueue::IsEmpty() const
{
  return m_Head->Next() == m_Head;
}

InternalJob::Pointer JobQueue::Peek() const
{
  const InternalJob::Pointer front = m_Head->Previous();
  return front == m_Head ? InternalJob::Pointer() : front;
}

void JobQueue::Remove(const InternalJob::Pointer & job)
{
  job->Remove();
}

void JobQueue::Resort(const InternalJob::Pointer & job)
{
  job->Remove();
  Enqueue(job);
}

bool JobQueue::CanOvertake(const InternalJob::Pointer & newEntry, const InternalJob::Pointer & queueEntry) const
{
  if (queueEntry == m_Head)
  {
    return false;
  }
  const Poco::Timestamp::TimeVal stamp = newEntry->GetWaitQueueStamp().epochMicroseconds();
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
