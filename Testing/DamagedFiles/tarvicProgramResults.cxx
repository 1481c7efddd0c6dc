// The "results" stage: the programs themselves run on a damaged file that the check passed, and
// what they write is read back.
#include "tarvicToolkitReaders.h"

#include "tarvicDecimalText.h"
#include "tarvicMutantRun.h"

#include "tolvMeshFiles.h"

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace tarvic::testing
{
namespace
{

/** The folder of the programs: the one this program was built into. */
fs::path ProgramFolder()
{
  return fs::read_symlink("/proc/self/exe").parent_path();
}

std::string FileText(const fs::path & path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/** Runs a program of the project with `arguments` in `folder` and waits for it: its exit status,
 *  what it wrote to standard error in `errors`. A program ended by a signal ends this process by
 *  the same signal, so that the harness counts it where it counts a reader's crash; the program
 *  dies with this process when the harness ends it past its time. */
int RunProgram(const std::string & name, const std::vector<std::string> & arguments, const fs::path & folder,
               std::string & errors)
{
  const std::string program = (ProgramFolder() / name).string();
  const fs::path errorFile = folder / (name + ".stderr");
  const pid_t pid = fork();
  if (pid < 0)
  {
    throw std::runtime_error("cannot start " + name);
  }
  if (pid == 0)
  {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int nothing = open("/dev/null", O_RDWR);
    const int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(nothing, 0);
    dup2(nothing, 1);
    dup2(error, 2);
    if (chdir(folder.c_str()) != 0)
    {
      _exit(127);
    }
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string & argument : arguments)
    {
      argv.push_back(const_cast<char *>(argument.c_str()));
    }
    argv.push_back(nullptr);
    unsetenv("LD_BIND_NOW"); // each program binds what it uses, as it does when a user starts it
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
  {
  }
  errors = FileText(errorFile);
  if (WIFSIGNALED(status))
  {
    const std::string tail = errors.size() > 2000 ? errors.substr(errors.size() - 2000) : errors;
    std::fputs((name + ": " + tail).c_str(), stderr);
    std::fflush(stderr);
    std::signal(WTERMSIG(status), SIG_DFL);
    std::raise(WTERMSIG(status));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
  {
    throw std::runtime_error("cannot run " + program);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/** What a program's outputs hold that no result may: a number that is not finite. */
std::string ResultProblem(const std::vector<fs::path> & outputs)
{
  for (const fs::path & output : outputs)
  {
    if (!fs::exists(output))
    {
      return "it ended as if it succeeded, but wrote no " + output.filename().string();
    }
    const std::string word = NonFiniteNumber(FileText(output));
    if (!word.empty())
    {
      return "its result " + output.filename().string() + " holds " + word;
    }
  }
  return std::string();
}

bool ResultsRead(const DamagedFileFormat & format)
{
  return format.family == FileFamily::Image || format.family == FileFamily::Dicom || format.family == FileFamily::Surface;
}

std::string ReadResults(const DamagedFileFormat & format, const std::string & path, const HeaderPromise & promise)
{
  const fs::path folder = fs::path(path).parent_path() / "results";
  fs::create_directories(folder);
  std::string errors;
  std::vector<fs::path> outputs;
  int status = 0;
  std::string program;
  if (format.family == FileFamily::Surface)
  {
    // The damaged surface measured as an aligned model against the undamaged seed, where the seed
    // has triangles to measure along.
    std::string unread;
    const vtkSmartPointer<vtkPolyData> reference = tolv::ReadPolyDataFile(UndamagedCopy(path).string(),
                                                                          format.extension == ".stl" ? tolv::MeshFileSTL
                                                                          : format.extension == ".obj"
                                                                            ? tolv::MeshFileOBJ
                                                                            : tolv::MeshFileLegacyVTK,
                                                                          unread);
    if (!reference || reference->GetNumberOfPolys() == 0)
    {
      return std::string(Verdict::Skipped) + "\t";
    }
    program = "WarpMapper";
    const std::string extension = format.extension;
    const fs::path aligned = folder / ("Aligned_model" + extension);
    fs::copy_file(path, aligned);
    std::ofstream(folder / "aligned.txt") << aligned.string() << ",model\n";
    std::ofstream(folder / "models.txt") << path << "\n";
    const std::string type = extension == ".stl" ? "STL" : extension == ".obj" ? "OBJ" : "VTK";
    status = RunProgram(program,
                        { (folder / "aligned.txt").string(), UndamagedCopy(path).string(),
                          (folder / "deformity.txt").string(), (folder / "models.txt").string(), "--log",
                          (folder / "warp.log").string(), "--meshType", type },
                        folder, errors);
    outputs = { folder / "deformity.txt", folder / "Deformity_model.vtk", folder / "Ori_Deformity_model.vtk" };
  }
  else
  {
    // A label of the damaged image measured against itself: its largest value, where the harness
    // reads them (a mask's 1, the last label of a segmentation), or 1.
    program = "DiceMeter";
    const double largest = promise.values.known ? promise.values.largest : 1;
    const int label = largest >= 1 && largest <= 65535 && largest == std::floor(largest) ? static_cast<int>(largest) : 1;
    status = RunProgram(program, { path, path, (folder / "dice.txt").string(), "--label", std::to_string(label) }, folder,
                        errors);
    outputs = { folder / "dice.txt" };
  }
  if (status != 0)
  {
    // Every line: the cause may come before a closing summary.
    return RefusalVerdict(program + ": " + (errors.size() > 2000 ? errors.substr(errors.size() - 2000) : errors));
  }
  const std::string problem = ResultProblem(outputs);
  return problem.empty() ? std::string(Verdict::Loaded) + "\t" + program + " wrote finite results"
                         : std::string(Verdict::Unusable) + "\t" + program + ": " + problem;
}

} // namespace

ReaderStage ProgramResultsStage()
{
  return { "results", &ResultsRead, &ReadResults, nullptr, true };
}

} // namespace tarvic::testing
