#ifndef tarvicProgramRunner_h
#define tarvicProgramRunner_h

#include <filesystem>
#include <string>
#include <vector>

namespace tarvic::testing
{

/** A folder under the system's temporary folder, removed with everything in it on destruction. */
class TemporaryFolder
{
public:
  explicit TemporaryFolder(const std::string & hint = "tarvic");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder &) = delete;
  TemporaryFolder & operator=(const TemporaryFolder &) = delete;

  const std::filesystem::path & Path() const { return m_Path; }
  std::filesystem::path operator/(const std::string & name) const { return m_Path / name; }

private:
  std::filesystem::path m_Path;
};

/** What one run of a program did. */
struct ProgramRun
{
  int exitStatus = -1;                    // the process's exit status, or 128 + signal number
  std::string out;                        // standard output
  std::string err;                        // standard error
  std::vector<std::string> filesWritten;  // files created or changed in the working folder, relative, sorted
};

/** Path of a program built by this project (the build's bin folder). */
std::filesystem::path BuiltProgram(const std::string & name);

/** Runs `program` with `arguments` (each one argument, no shell) in `workingFolder`, with
 *  standard input closed, and reports its status, output and the files it wrote there. */
ProgramRun RunProgram(const std::filesystem::path & program, const std::vector<std::string> & arguments,
                      const std::filesystem::path & workingFolder);

/** A program started in the background (standard input from /dev/null, standard output
 *  dropped) whose standard error is read as it comes; stopped on destruction. */
class BackgroundProgram
{
public:
  BackgroundProgram(const std::filesystem::path & program, const std::vector<std::string> & arguments,
                    const std::filesystem::path & workingFolder);
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram &) = delete;
  BackgroundProgram & operator=(const BackgroundProgram &) = delete;

  /** Reads standard error until it holds `text`, the program closed it, or `timeoutMs` passed;
   *  returns what it wrote there so far. */
  std::string WaitForError(const std::string & text, int timeoutMs);
  /** Whether the program has not ended yet. */
  bool Running();
  /** Ends the program (SIGTERM) and waits for it; returns its status as ProgramRun has it. */
  int Stop();

private:
  int m_Pid = -1;
  int m_Error = -1;
  int m_Status = -1;
  std::string m_ErrorText;
};

/** The processes whose parent is this process, each as "<pid> <program file>" (the command name
 *  when the program file cannot be read). */
std::vector<std::string> ChildProcesses();
/** Whether a process of that id is still there. */
bool ProcessExists(int pid);

/** Whole file as text; empty when it cannot be read. */
std::string ReadText(const std::filesystem::path & path);

/** The text of the tool log that a program wrote in `folder` under the log stem `stem`
 *  (`<stem>_<time stamp>.log`); throws when there is none. */
std::string ReadToolLog(const std::filesystem::path & folder, const std::string & stem);

/** The shared real data folder (../shared/data beside the project). */
std::filesystem::path SharedDataDir();

} // namespace tarvic::testing

#endif
