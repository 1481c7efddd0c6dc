/*
 * Ignores progress reports and keeps one atomic flag, so a cancel set in one thread is seen by
 * work that polls IsCanceled in another.
 */
#include "sylvNullProgressMonitor.h"

namespace sylv
{

NullProgressMonitor::NullProgressMonitor() = default;

void NullProgressMonitor::BeginTask(const QString &, int) {}

void NullProgressMonitor::Done() {}

void NullProgressMonitor::InternalWorked(double) {}

bool NullProgressMonitor::IsCanceled()
{
  return m_Canceled.load();
}

void NullProgressMonitor::SetCanceled(bool value)
{
  m_Canceled.store(value);
}

void NullProgressMonitor::SetTaskName(const QString &) {}

void NullProgressMonitor::SubTask(const QString &) {}

void NullProgressMonitor::Worked(int) {}

} // namespace sylv
