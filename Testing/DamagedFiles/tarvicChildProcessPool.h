#ifndef tarvicChildProcessPool_h
#define tarvicChildProcessPool_h

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tarvic::testing
{

/** How a child process ended. */
struct ChildEnding
{
  enum class Kind
  {
    Exited,    ///< it returned: `code` is its exit status
    Signalled, ///< a signal ended it: `code` is the signal
    TimedOut   ///< it ran past the time limit and was killed
  };
  Kind kind = Kind::Exited;
  int code = 0;
  std::string message;    ///< what its work returned
  std::string errorTail;  ///< the end of what it wrote to standard error
  long peakKilobytes = 0; ///< its peak resident memory (wait4's ru_maxrss)
  double seconds = 0;
};

/** Runs pieces of work each in a child process of its own, forked from this one (no program is
 *  started: the child runs the function it was given in the libraries this process has loaded),
 *  a few at a time. Every child runs under a time limit (killed past it; a work of several steps
 *  that tells the end of each step with Tell has the limit for each step) and, where given, a limit
 *  of its address space above what it had when it began (so an allocation sized from a damaged
 *  header fails in the child instead of taking the machine's memory); an allocation that fails
 *  ends the child with OutOfMemoryStatus. This process must have no threads of its own when it
 *  forks, so that no lock is held in a child by a thread that does not exist there. */
class ChildProcessPool
{
public:
  /** The exit status of a child whose allocation failed. */
  static constexpr int OutOfMemoryStatus = 86;

  /** Runs in the child; what it returns ends the child's message. */
  using Work = std::function<std::string()>;
  using Ended = std::function<void(const ChildEnding &)>;

  ChildProcessPool(unsigned jobs, double timeLimitSeconds, std::size_t addressSpaceLimitBytes);
  /** Kills and reaps the children still running. */
  ~ChildProcessPool();
  ChildProcessPool(const ChildProcessPool &) = delete;
  ChildProcessPool & operator=(const ChildProcessPool &) = delete;

  bool Full() const { return m_Running.size() >= m_Jobs; }
  bool Idle() const { return m_Running.empty(); }

  /** Forks a child that runs `work` and reports what it returned; `ended` is called here once the
   *  child has ended (from WaitForOne). */
  void Start(const Work & work, Ended ended);

  /** Waits until at least one child has ended and calls its `ended`. */
  void WaitForOne();

  /** Waits until every child has ended. */
  void WaitForAll();

  /** In a child's work: adds a line to its message at once (so that it is there whatever ends the
   *  child later) and starts its time limit anew. */
  static void Tell(const std::string & line);

private:
  struct Running
  {
    pid_t pid = -1;
    int messageFd = -1;
    int errorFd = -1;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point deadline;
    std::string message;
    std::string errorTail;
    Ended ended;
  };

  /** Reaps a child whose pipes are closed, or kills one past its time. */
  ChildEnding Reap(Running & child, bool timedOut);

  unsigned m_Jobs;
  std::chrono::steady_clock::duration m_TimeLimit;
  std::size_t m_AddressSpaceLimit;
  std::vector<Running> m_Running;
};

} // namespace tarvic::testing

#endif
