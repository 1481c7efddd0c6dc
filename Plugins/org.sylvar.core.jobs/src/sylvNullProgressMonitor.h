#ifndef sylvNullProgressMonitor_h
#define sylvNullProgressMonitor_h

#include "sylvIProgressMonitor.h"

#include <atomic>

namespace sylv
{

/** A progress monitor that shows nothing and only keeps the cancel flag (safe to read and set
 *  from any thread). The job manager gives one to every job that gets no other. */
class NullProgressMonitor : public IProgressMonitor
{
public:
  sylvObjectMacro(sylv::NullProgressMonitor) sylvNewMacro(NullProgressMonitor)

    NullProgressMonitor();

  void BeginTask(const QString & name, int totalWork) override;
  void Done() override;
  void InternalWorked(double work) override;
  bool IsCanceled() override;
  void SetCanceled(bool value) override;
  void SetTaskName(const QString & name) override;
  void SubTask(const QString & name) override;
  void Worked(int work) override;

private:
  std::atomic<bool> m_Canceled{ false };
};

} // namespace sylv

#endif
