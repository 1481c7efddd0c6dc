/*
 * Runs each piece of work in a forked child and collects its outcome over two pipes, one for the
 * message and one for standard error. Start forks and records the child in m_Running; WaitForOne
 * polls the pipes of the recorded children, moves deadlines as steps end, and passes finished or
 * overdue children to Reap, whose result goes to the callback given to Start. A child counts as
 * finished once both its pipes are closed. Pipes are read and deadlines enforced only while the
 * caller is in WaitForOne or WaitForAll.
 */
#include "tarvicChildProcessPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <stdexcept>

namespace tarvic::testing
{
namespace
{

constexpr std::size_t ErrorTailBytes = 4096;

// Set by RunChild in the child and left at -1 in the parent. It is a global because a new-handler
// takes no arguments and Tell is static.
int MessageFdOfChild = -1;

// Repeats after partial writes and interrupted calls; on any other error it gives up silently and
// the rest is lost.
void WriteAll(int fd, const char * data, std::size_t size)
{
  while (size > 0)
  {
    const ssize_t written = write(fd, data, size);
    if (written < 0)
    {
      if (errno == EINTR)
      {
        continue;
      }
      return;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

/** In a child: an allocation failed. Says so and ends, whatever the code that allocated would do. */
void OutOfMemory()
{
  // A static array sent with plain write, since building a string here could need the very memory
  // that has run out.
  static const char text[] = "memory\tan allocation failed under the address-space limit";
  WriteAll(MessageFdOfChild, text, sizeof(text) - 1);
  _exit(ChildProcessPool::OutOfMemoryStatus);
}

/** The address space this process has now, in bytes. */
std::size_t AddressSpace()
{
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

[[noreturn]] void RunChild(const ChildProcessPool::Work & work, int messageFd, int errorFd, std::size_t addressSpaceLimit)
{
  MessageFdOfChild = messageFd;
  const int nothing = open("/dev/null", O_RDWR);
  dup2(nothing, 0);
  dup2(nothing, 1);
  dup2(errorFd, 2);
  close(errorFd);
  if (addressSpaceLimit > 0)
  {
    // RLIMIT_AS counts everything mapped, the inherited libraries included, so the allowance is
    // added to the present size: with 3 GiB mapped and a limit of 2 GiB, the child may reach 5
    // GiB.
    const rlimit limit{ AddressSpace() + addressSpaceLimit, AddressSpace() + addressSpaceLimit };
    setrlimit(RLIMIT_AS, &limit);
  }
  // Called when operator new fails, before std::bad_alloc could be thrown and swallowed by a catch
  // in the work.
  std::set_new_handler(&OutOfMemory);
  std::string message;
  try
  {
    message = work();
  }
  catch (const std::exception & e)
  {
    message = std::string("exception\t") + e.what();
  }
  catch (...)
  {
    message = "exception\tan exception that is no std::exception";
  }
  WriteAll(messageFd, message.data(), message.size());
  // The status is 0 after an exception too; only the "exception" prefix in the message tells the
  // two apart. _exit skips the exit handlers and static destructors copied from the parent.
  _exit(0);
}

/** Reads what is there; false once the pipe is closed. */
bool Drain(int fd, std::string & into, std::size_t keep)
{
  char buffer[65536];
  const ssize_t n = read(fd, buffer, sizeof(buffer));
  if (n < 0)
  {
    return errno == EINTR || errno == EAGAIN;
  }
  if (n == 0)
  {
    return false;
  }
  into.append(buffer, static_cast<std::size_t>(n));
  // Drops the oldest bytes; a keep of 0 means no bound. With keep 4096, 4000 bytes held and 1000
  // read, the first 904 go.
  if (keep > 0 && into.size() > keep)
  {
    into.erase(0, into.size() - keep);
  }
  return true;
}

/** The threads this process runs. */
std::size_t Threads()
{
  std::size_t count = 0;
  for (const auto & entry : std::filesystem::directory_iterator("/proc/self/task"))
  {
    (void)entry;
    ++count;
  }
  return count;
}

} // namespace

// Zero jobs become one; otherwise Full() would be true even for an empty pool.
ChildProcessPool::ChildProcessPool(unsigned jobs, double timeLimitSeconds, std::size_t addressSpaceLimitBytes)
  : m_Jobs(std::max(1u, jobs))
  , m_TimeLimit(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(timeLimitSeconds)))
  , m_AddressSpaceLimit(addressSpaceLimitBytes)
{
}

// Kills what still runs without calling the `ended` callbacks.
ChildProcessPool::~ChildProcessPool()
{
  for (Running & child : m_Running)
  {
    Reap(child, true);
  }
}

void ChildProcessPool::Start(const Work & work, Ended ended)
{
  if (Threads() != 1)
  {
    throw std::logic_error("this process runs " + std::to_string(Threads()) +
                           " threads: a child forked now could inherit a lock that no thread of it will release");
  }
  int message[2];
  int error[2];
  if (pipe(message) != 0)
  {
    throw std::runtime_error("cannot create a pipe");
  }
  if (pipe(error) != 0)
  {
    close(message[0]);
    close(message[1]);
    throw std::runtime_error("cannot create a pipe");
  }
  // Output still buffered would be copied into the child and could be written a second time from
  // there.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0)
  {
    for (const int fd : { message[0], message[1], error[0], error[1] })
    {
      close(fd);
    }
    throw std::runtime_error(std::string("cannot fork: ") + std::strerror(errno));
  }
  if (pid == 0)
  {
    close(message[0]);
    close(error[0]);
    for (const Running & other : m_Running)
    {
      close(other.messageFd);
      close(other.errorFd);
    }
    RunChild(work, message[1], error[1], m_AddressSpaceLimit);
  }
  // While the parent held a write end, read would never report the end of the pipe and the child
  // would never count as finished. Closing them now also keeps later children from inheriting
  // them.
  close(message[1]);
  close(error[1]);
  Running child;
  child.pid = pid;
  child.messageFd = message[0];
  child.errorFd = error[0];
  child.start = std::chrono::steady_clock::now();
  child.deadline = child.start + m_TimeLimit;
  child.ended = std::move(ended);
  m_Running.push_back(std::move(child));
}

ChildEnding ChildProcessPool::Reap(Running & child, bool timedOut)
{
  if (timedOut)
  {
    kill(child.pid, SIGKILL);
  }
  int status = 0;
  rusage usage{};
  // Waits for this pid alone, which leaves no zombie and yields the child's own memory peak.
  while (wait4(child.pid, &status, 0, &usage) < 0 && errno == EINTR)
  {
  }
  for (int * fd : { &child.messageFd, &child.errorFd })
  {
    if (*fd >= 0)
    {
      close(*fd);
      *fd = -1;
    }
  }
  ChildEnding ending;
  ending.message = child.message;
  ending.errorTail = child.errorTail;
  ending.peakKilobytes = usage.ru_maxrss;
  ending.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - child.start).count();
  if (timedOut)
  {
    ending.kind = ChildEnding::Kind::TimedOut;
  }
  else if (WIFSIGNALED(status))
  {
    ending.kind = ChildEnding::Kind::Signalled;
    ending.code = WTERMSIG(status);
  }
  else
  {
    // The kind stays Exited here, so a failed allocation shows as code OutOfMemoryStatus, not as a
    // kind of its own.
    ending.code = WEXITSTATUS(status);
  }
  return ending;
}

void ChildProcessPool::WaitForOne()
{
  while (!m_Running.empty())
  {
    const auto now = std::chrono::steady_clock::now();
    std::vector<pollfd> fds;
    std::vector<std::pair<std::size_t, bool>> owners; // child, message pipe (or error pipe)
    auto nearest = m_Running.front().deadline;
    for (std::size_t k = 0; k < m_Running.size(); ++k)
    {
      nearest = std::min(nearest, m_Running[k].deadline);
      if (m_Running[k].messageFd >= 0)
      {
        fds.push_back({ m_Running[k].messageFd, POLLIN, 0 });
        owners.emplace_back(k, true);
      }
      if (m_Running[k].errorFd >= 0)
      {
        fds.push_back({ m_Running[k].errorFd, POLLIN, 0 });
        owners.emplace_back(k, false);
      }
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nearest - now).count();
    // The cast to milliseconds truncates, so one is added: 2.7 ms left waits 3, and an overdue
    // child waits 1 instead of spinning at 0. After EINTR every revents is still 0 and the loop
    // below skips all entries.
    if (poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait) + 1)) < 0 && errno != EINTR)
    {
      throw std::runtime_error("poll failed");
    }
    for (std::size_t k = 0; k < fds.size(); ++k)
    {
      // A pipe whose writer is gone may report POLLHUP without POLLIN; it has to be read as well
      // to see its end.
      if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR)))
      {
        continue;
      }
      Running & child = m_Running[owners[k].first];
      int & fd = owners[k].second ? child.messageFd : child.errorFd;
      const std::size_t lines = std::count(child.message.begin(), child.message.end(), '\n');
      if (!Drain(fd, owners[k].second ? child.message : child.errorTail, owners[k].second ? 0 : ErrorTailBytes))
      {
        close(fd);
        fd = -1;
      }
      // Only new lines in the message count as progress; output to standard error does not extend
      // the deadline.
      if (owners[k].second && static_cast<std::size_t>(std::count(child.message.begin(), child.message.end(), '\n')) > lines)
      {
        child.deadline = std::chrono::steady_clock::now() + m_TimeLimit; // a step ended: the next has its own time
      }
    }
    bool someEnded = false;
    const auto after = std::chrono::steady_clock::now();
    for (std::size_t k = 0; k < m_Running.size();)
    {
      Running & child = m_Running[k];
      const bool closed = child.messageFd < 0 && child.errorFd < 0;
      // A child with both pipes closed is not late even past its deadline, so it is reported by
      // its real exit.
      const bool late = !closed && after >= child.deadline;
      if (!closed && !late)
      {
        ++k;
        continue;
      }
      const ChildEnding ending = Reap(child, late);
      // The entry is removed before the callback runs, because the callback may call Start: that
      // appends to m_Running, which could invalidate `child`, and it needs the freed place. k
      // stays put, as the next child has moved into it.
      Ended ended = std::move(child.ended);
      m_Running.erase(m_Running.begin() + static_cast<long>(k));
      ended(ending);
      someEnded = true;
    }
    if (someEnded)
    {
      return;
    }
  }
}

void ChildProcessPool::Tell(const std::string & line)
{
  // The newline is what WaitForOne counts, so a line with a newline inside would read as two.
  WriteAll(MessageFdOfChild, line.data(), line.size());
  WriteAll(MessageFdOfChild, "\n", 1);
}

void ChildProcessPool::WaitForAll()
{
  // Children started by the callbacks are waited for too.
  while (!m_Running.empty())
  {
    WaitForOne();
  }
}

} // namespace tarvic::testing
