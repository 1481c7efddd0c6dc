/*
 * Starts other programs with posix_spawn and records what they do, with helpers for temporary
 * folders, logs and process queries through /proc. RunProgram blocks: it takes a snapshot of the
 * folder, starts the child, drains both pipes, reaps the child and compares a second snapshot.
 * BackgroundProgram keeps the child's id and error pipe between calls, with -1 marking each one as
 * finished. Both start the child with Spawn, which takes over the descriptors meant for the
 * child's output.
 */
#include "tarvicProgramRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>

extern char ** environ;

namespace fs = std::filesystem;

namespace tarvic::testing
{
namespace
{

using Snapshot = std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>>;

// Maps each regular file's path, relative to the folder, to its size and write time. An error ends
// the walk without throwing, so a missing folder gives an empty snapshot.
Snapshot TakeSnapshot(const fs::path & folder)
{
  Snapshot snapshot;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
  {
    if (it->is_regular_file(ec))
    {
      snapshot[fs::relative(it->path(), folder).generic_string()] = { it->file_size(ec), it->last_write_time(ec) };
    }
  }
  return snapshot;
}


/** Starts `program` in `workingFolder` with standard input from /dev/null, standard output and
 *  error on the given descriptors (which it closes here), and the descriptors `unused` closed in
 *  the child. */
pid_t Spawn(const fs::path & program, const std::vector<std::string> & arguments, const fs::path & workingFolder,
            int out, int err, const std::vector<int> & unused)
{
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The actions run in the child in the order they are added, before the program starts.
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  for (const int fd : unused)
  {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  const std::string folder = workingFolder.string();
  // The folder changes in the child only; this process keeps its own working folder.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

  const std::string programText = program.string();
  std::vector<char *> argv;
  // The array only points into programText and arguments, which both outlive the call. The list
  // has to end with a null pointer.
  argv.push_back(const_cast<char *>(programText.c_str()));
  for (const auto & argument : arguments)
  {
    argv.push_back(const_cast<char *>(argument.c_str()));
  }
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, programText.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Closed whether or not the start succeeded. While this process held a write end, reading the
  // pipe would never reach its end.
  close(out);
  close(err);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (spawned != 0)
  {
    throw std::runtime_error("cannot start " + programText + ": " + std::strerror(spawned));
  }
  return pid;
}

/** Waits for the child and returns its exit status, or 128 + the signal that ended it. */
int WaitFor(pid_t pid)
{
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
  {
  }
  // A child ended by SIGTERM, signal 15, gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

TemporaryFolder::TemporaryFolder(const std::string & hint)
{
  std::random_device device;
  std::mt19937_64 generator(device());
  for (int attempt = 0; attempt < 100; ++attempt)
  {
    const fs::path candidate = fs::temp_directory_path() / (hint + "-" + std::to_string(generator() % 1000000000));
    std::error_code ec;
    // Returns false when the name is already taken, so the loop draws another number. The folder
    // therefore always belongs to this object alone, which matters because the destructor deletes
    // everything in it.
    if (fs::create_directory(candidate, ec))
    {
      m_Path = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TemporaryFolder::~TemporaryFolder()
{
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(m_Path, ec);
}

fs::path BuiltProgram(const std::string & name)
{
  return fs::path(TARVIC_BINARY_DIR) / name;
}

fs::path SharedDataDir()
{
  return fs::path(TARVIC_SHARED_DATA_DIR);
}

std::string ReadText(const fs::path & path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ReadToolLog(const fs::path & folder, const std::string & stem)
{
  for (const auto & entry : fs::directory_iterator(folder))
  {
    const std::string name = entry.path().filename().string();
    // rfind from position 0 tests only the start of the name. Stem "seg" accepts "seg_1.log" but
    // not "segment_1.log".
    if (name.rfind(stem + "_", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".log")
    {
      return ReadText(entry.path());
    }
  }
  throw std::runtime_error("no log file " + stem + "_*.log in " + folder.string());
}

ProgramRun RunProgram(const fs::path & program, const std::vector<std::string> & arguments,
                      const fs::path & workingFolder)
{
  const Snapshot before = TakeSnapshot(workingFolder);

  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
  {
    throw std::runtime_error("cannot create pipes");
  }

  pid_t pid = 0;
  try
  {
    // Spawn closes the write ends even when it throws for a failed start, so the handler below
    // closes only the read ends.
    pid = Spawn(program, arguments, workingFolder, outPipe[1], errPipe[1], { outPipe[0], errPipe[0] });
  }
  catch (const std::exception &)
  {
    close(outPipe[0]);
    close(errPipe[0]);
    throw;
  }

  ProgramRun run;
  // Both pipes are polled together. Reading one to its end first could hang, with the child
  // blocked on the other once that is full.
  std::array<pollfd, 2> fds{ pollfd{ outPipe[0], POLLIN, 0 }, pollfd{ errPipe[0], POLLIN, 0 } };
  std::array<std::string *, 2> sinks{ &run.out, &run.err };
  int open = 2;
  char buffer[65536];
  while (open > 0)
  {
    if (poll(fds.data(), fds.size(), -1) < 0)
    {
      if (errno == EINTR)
      {
        continue;
      }
      break;
    }
    for (std::size_t k = 0; k < fds.size(); ++k)
    {
      // A hang-up can arrive while data is still in the pipe, so it leads to a read as well, and
      // only a read without data ends the stream.
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR)))
      {
        continue;
      }
      const ssize_t n = read(fds[k].fd, buffer, sizeof(buffer));
      if (n > 0)
      {
        sinks[k]->append(buffer, static_cast<std::size_t>(n));
      }
      else
      {
        close(fds[k].fd);
        // poll ignores negative descriptors, so the finished pipe drops out while the other goes
        // on.
        fds[k].fd = -1;
        --open;
      }
    }
  }

  // Waiting comes after the pipes are drained, since a child blocked on a full pipe would never
  // end. The loop lasts until every holder of the write ends has closed them, including a
  // grandchild that inherited them.
  run.exitStatus = WaitFor(pid);

  // Only the second snapshot is walked, so deleted files are not reported. The map's order makes
  // the list sorted.
  for (const auto & [name, stamp] : TakeSnapshot(workingFolder))
  {
    const auto earlier = before.find(name);
    if (earlier == before.end() || earlier->second != stamp)
    {
      run.filesWritten.push_back(name);
    }
  }
  return run;
}

std::vector<std::string> ChildProcesses()
{
  std::vector<std::string> children;
  const std::string self = std::to_string(getpid());
  std::error_code ec;
  for (const auto & entry : fs::directory_iterator("/proc", ec))
  {
    // "<pid> (<command>) <state> <parent> ...": the command may hold blanks and brackets.
    const std::string stat = ReadText(entry.path() / "stat");
    const std::size_t open = stat.find('(');
    // Searching for the last bracket keeps the command whole: "12 (a) b) S 7" gives the command
    // "a) b", state S and parent 7. Entries of /proc that are not processes yield an empty text
    // and are skipped.
    const std::size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
    {
      continue;
    }
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    std::string parent;
    // A child that has ended but has not been waited for is still listed. Its exe link can no
    // longer be read, so it appears under its command name.
    if (rest >> state >> parent && parent == self)
    {
      // The program's file: its command name may be another (a program that starts itself again
      // through /proc/self/exe is named "exe").
      std::error_code unreadable;
      const fs::path program = fs::read_symlink(entry.path() / "exe", unreadable);
      children.push_back(entry.path().filename().string() + " " +
                         (unreadable ? stat.substr(open + 1, close - open - 1) : program.string()));
    }
  }
  return children;
}

bool ProcessExists(int pid)
{
  // Signal 0 delivers nothing and only tests the id. An error other than ESRCH, such as a lack of
  // permission, still means that the process exists. Zero and negative ids address process groups,
  // hence the guard.
  return pid > 0 && (kill(pid, 0) == 0 || errno != ESRCH);
}

BackgroundProgram::BackgroundProgram(const fs::path & program, const std::vector<std::string> & arguments,
                                     const fs::path & workingFolder)
{
  int errPipe[2];
  if (pipe(errPipe) != 0)
  {
    throw std::runtime_error("cannot create a pipe");
  }
  const int quiet = open("/dev/null", O_WRONLY);
  try
  {
    // Spawn closes quiet and the write end. If it throws, the destructor does not run for the
    // unfinished object, so the handler has to close the read end itself.
    m_Pid = Spawn(program, arguments, workingFolder, quiet, errPipe[1], { errPipe[0] });
  }
  catch (const std::exception &)
  {
    close(errPipe[0]);
    throw;
  }
  m_Error = errPipe[0];
}

BackgroundProgram::~BackgroundProgram()
{
  Stop();
}

std::string BackgroundProgram::WaitForError(const std::string & text, int timeoutMs)
{
  // Fixed once, so interrupted polls and partial reads do not extend the total wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[65536];
  // The search covers all text gathered so far, including that of earlier calls, so a text split
  // over two reads is found and one already seen returns at once.
  while (m_Error >= 0 && m_ErrorText.find(text) == std::string::npos)
  {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
    {
      break;
    }
    pollfd fd{ m_Error, POLLIN, 0 };
    const int ready = poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR)
    {
      continue;
    }
    if (ready <= 0)
    {
      break;
    }
    const ssize_t n = read(m_Error, buffer, sizeof(buffer));
    if (n <= 0)
    {
      close(m_Error);
      // Marks the pipe as finished, so later calls return the gathered text without waiting.
      m_Error = -1;
      break;
    }
    m_ErrorText.append(buffer, static_cast<std::size_t>(n));
  }
  return m_ErrorText;
}

bool BackgroundProgram::Running()
{
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child runs. Once it has been reaped, its id may be
  // given to another process; setting m_Pid to -1 keeps Stop from signalling that one, and the
  // saved status is what Stop then returns.
  if (m_Pid > 0 && waitpid(m_Pid, &status, WNOHANG) == m_Pid)
  {
    m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_Pid = -1;
  }
  return m_Pid > 0;
}

// May be called repeatedly; later calls return the stored status. The wait has no time limit, so a
// program that ignores SIGTERM holds up this call and the destructor.
int BackgroundProgram::Stop()
{
  if (m_Pid > 0)
  {
    kill(m_Pid, SIGTERM);
    m_Status = WaitFor(m_Pid);
    m_Pid = -1;
  }
  if (m_Error >= 0)
  {
    close(m_Error);
    m_Error = -1;
  }
  return m_Status;
}

} // namespace tarvic::testing
