#ifndef orvaProgressBar_h
#define orvaProgressBar_h

#include <vector>

namespace orva
{

/** What shows the progress of work (QorvaProgressBar in a window's status bar). */
class ProgressBarImplementation
{
public:
  virtual ~ProgressBarImplementation() = default;

  /** `done` of `total` steps are done (0 of 0: nothing is going on). */
  virtual void SetProgress(unsigned int done, unsigned int total) = 0;
  virtual void SetPercentageVisible(bool visible) = 0;
};

/** The process's progress: code announces steps it will take (AddStepsToDo) and reports them
 *  (Progress); every implementation shows the share done, and when all announced steps are done
 *  the count starts again from zero. GUI thread only. */
class ProgressBar
{
public:
  static ProgressBar * GetInstance();

  void RegisterImplementation(ProgressBarImplementation * implementation);
  void UnregisterImplementation(ProgressBarImplementation * implementation);

  void AddStepsToDo(unsigned int steps);
  /** `steps` more steps are done (more than announced count as all). */
  void Progress(unsigned int steps = 1);
  /** Ends the current work at once. */
  void Reset();
  void SetPercentageVisible(bool visible);

  unsigned int GetStepsToDo() const { return m_Total; }
  unsigned int GetStepsDone() const { return m_Done; }

private:
  void Update();

  std::vector<ProgressBarImplementation *> m_Implementations;
  unsigned int m_Total = 0;
  unsigned int m_Done = 0;
};

} // namespace orva

#endif
