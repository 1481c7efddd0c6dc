// Outside programs: where they are found, how they are started, what arrives while they run, and
// how a run is stopped.
#include "lumlogRecorder.h"
#include "orvaOutsideProgram.h"
#include "orvaOutsideProgramRunner.h"
#include "orvaPathNames.h"
#include "tarvicProgramRunner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvic::testing;

namespace
{

/** Writes an executable shell script. */
void WriteScript(const QString & path, const QString & body)
{
  QFile file(path);
  // ASSERT returns from the function it stands in, so the helper has to be void, and a failure
  // here ends the helper but not the calling test.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
  // Closing writes out the buffered text, and it comes before the script is run because the system
  // may refuse to execute a file that is still open for writing.
  file.close();
  file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

/** A stand-in program that writes each argument on a line of args.txt in its working folder. */
void WriteRecorder(const QString & path, int status)
{
  // The quoted "$@" keeps each argument whole, so one with spaces gives one line and an empty one
  // gives an empty line. arg() fills in only %1 and leaves %s to printf.
  WriteScript(path, QString("for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\nexit %1").arg(status));
}

/** Lets a stand-in that waits on the named pipe go on. */
void Release(const QString & pipe)
{
  // A plain open for writing would block until somebody reads the pipe. With O_NONBLOCK it fails
  // at once when there is no reader, and the assert below reports that.
  const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0) << "nothing waits on " << pipe.toStdString();
  // The line end matters: the script's "read answer" returns only after a whole line.
  ASSERT_EQ(::write(fd, "go\n", 3), 3);
  ::close(fd);
}

class OutsideProgram : public ::testing::Test
{
protected:
  // The override outlives the test that set it, so it is cleared here to keep one test's folders
  // out of the next one's search.
  void TearDown() override { orva::OverrideOutsideProgramFolders({}); }
  TemporaryFolder folder{ "programs" };
  QString Folder(const char * name) const
  {
    const QString path = QString::fromStdString((folder / name).string());
    // mkpath also succeeds for a folder that exists, so a test may ask for the same name again to
    // get its path.
    QDir().mkpath(path);
    return path;
  }
  /** A named pipe in the folder, for stand-ins to wait on. */
  QString Pipe(const char * name) const
  {
    const QString path = QString::fromStdString((folder / name).string());
    // mkfifo fails when the name is taken, so unlike Folder this can be called only once for each
    // name in a test.
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
  }
  /** Stops the runner, failing the test, when the run has not ended within a minute. */
  static void Watchdog(orva::OutsideProgramRunner & runner)
  {
    // The runner is the timer's context, so the timer is dropped when the runner is destroyed
    // first. It can fire during Run because Run keeps the event loop going.
    QTimer::singleShot(60000, &runner, [&runner]() {
      ADD_FAILURE() << "the program was still running after a minute";
      runner.Stop("the test's watchdog");
    });
  }
};

// Both folders hold a Remesh and the exit status tells which one ran: 3 for the first folder, 0
// for the second.
TEST_F(OutsideProgram, RunsTheFirstFoundWithEachArgumentAsOneArgument)
{
  const QString first = Folder("first");
  const QString second = Folder("second");
  const QString work = Folder("work dir");
  WriteRecorder(second + "/Remesh", 0);
  WriteRecorder(first + "/Remesh", 3);
  orva::OverrideOutsideProgramFolders({ first, second });

  orva::OutsideProgramRunner runner(nullptr);
  // A shell would split or expand these arguments: the path has a space from "work dir", the third
  // holds a semicolon and a command substitution, and the last is empty.
  const orva::OutsideProgramRun run = runner.Run("Remesh", { work + "/in.vtk", "-o", "a;b $(x)", "" }, work);
  EXPECT_EQ(run.program, first + "/Remesh");
  EXPECT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_FALSE(run.Succeeded());
  EXPECT_EQ(run.error, "Remesh ended with status 3");
  // Four arguments give four lines, and the empty one is the bare line end at the close.
  EXPECT_EQ(ReadText((folder / "work dir" / "args.txt")), (work + "/in.vtk\n-o\na;b $(x)\n\n").toStdString());
  EXPECT_EQ(orva::CommandLineText("Remesh", { "a b", "c" }), "Remesh a b c");
}

TEST_F(OutsideProgram, IsNeverTakenFromTheCurrentFolder)
{
  const QString work = Folder("cwd");
  WriteRecorder(work + "/Lurker", 0);
  const QString previous = QDir::currentPath();
  QDir::setCurrent(work);
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The three ways PATH can lead to the current folder: an empty entry, made by the leading colon,
  // then "." and a relative name. Lurker lies there, so following the first two would find it.
  setenv("PATH", (":.:relative:" + path).c_str(), 1);
  EXPECT_TRUE(orva::FindOutsideProgram("Lurker").isEmpty());
  orva::OutsideProgramRunner runner(nullptr);
  const orva::OutsideProgramRun run = runner.Run("Lurker", {});
  EXPECT_FALSE(run.started);
  EXPECT_EQ(run.error, "Lurker was found neither beside the application nor on PATH");
  EXPECT_FALSE(orva::OutsideProgramFolders().contains("."));
  // PATH and the current folder belong to the whole process, so both are put back for the tests
  // that follow.
  setenv("PATH", path.c_str(), 1);
  QDir::setCurrent(previous);
  EXPECT_TRUE(orva::FindOutsideProgram("../cwd/Lurker").isEmpty());
}

// The script stops at the pipe after its first two lines, and only the handler of the second line
// releases it. If lines were handed over only at the end, the run would last until the watchdog
// stopped it.
TEST_F(OutsideProgram, ItsLinesArriveWhileItRunsWithTheControlsDisabled)
{
  const QString programs = Folder("programs");
  const QString pipe = Pipe("go");
  WriteScript(programs + "/Fitter", "echo 'reading the mask'\n"
                                    "echo 'the mask is small' >&2\n"
                                    "read answer < '" + pipe + "'\n"
                                    "printf 'fitted\\r\\nno line end'\n"
                                    "echo 'could not write the model' >&2\n"
                                    "exit 4");
  orva::OverrideOutsideProgramFolders({ programs });
  QPushButton start;
  QPushButton disabledBefore;
  // This control is disabled beforehand, to show that the end of a run restores the earlier state
  // rather than enabling whatever it was given.
  disabledBefore.setEnabled(false);
  QPlainTextEdit log;

  QList<QPair<QString, bool>> lines;
  bool disabledWhileRunning = false;
  {
    orva::OutsideProgramRunner runner(nullptr, { &start, &disabledBefore });
    Watchdog(runner);
    runner.ShowOutputIn(&log, [](const QString & line, bool standardError) { return standardError ? "! " + line : line; });
    // The handler writes to variables declared outside the runner's block, so they outlive every
    // signal it can send.
    QObject::connect(&runner, &orva::OutsideProgramRunner::OutputLine, [&](const QString & line, bool standardError) {
      lines << qMakePair(line, standardError);
      disabledWhileRunning = !start.isEnabled();
      // The program waits for this: the lines came while it ran, and the loop went on.
      if (lines.size() == 2)
      {
        Release(pipe);
      }
    });
    const orva::OutsideProgramRun run = runner.Run("Fitter", {});
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.stopped);
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.lastErrorLines, (QStringList{ "the mask is small", "could not write the model" }));
  }
  // The carriage return of "fitted" is dropped. "no line end" was printed before the last error
  // line but comes after it, because an unfinished line is handed over only once the program has
  // ended.
  EXPECT_EQ(lines, (QList<QPair<QString, bool>>{ { "reading the mask", false }, { "the mask is small", true }, { "fitted", false },
                                                 { "could not write the model", true }, { "no line end", false } }));
  EXPECT_TRUE(disabledWhileRunning);
  EXPECT_TRUE(start.isEnabled());
  EXPECT_FALSE(disabledBefore.isEnabled());
  // The box indents each line by two spaces and shows what the function given to ShowOutputIn
  // returned, while the signal carried the lines unchanged.
  EXPECT_EQ(log.toPlainText(), "  reading the mask\n  ! the mask is small\n  fitted\n  ! could not write the model\n  no line end");
}

// Nothing ever writes to the two pipes, so only Stop can end these programs.
TEST_F(OutsideProgram, AStoppedRunEndsItsProgramAndEveryLaterRun)
{
  const QString programs = Folder("programs");
  const QString pids = Folder("pids");
  // One program ends when asked to; the other one ignores it and is killed after the grace.
  for (const char * name : { "Polite", "Stubborn" })
  {
    // The trap and the process id come before "started", since that line is what triggers Stop: by
    // then the signal is already ignored and the id can be read back.
    WriteScript(programs + "/" + name, QString(name == QString("Stubborn") ? "trap '' TERM\n" : "") + "echo $$ > '" + pids + "/" + name +
                                          "'\necho started\nread answer < '" + Pipe(name) + "'");
  }
  WriteRecorder(programs + "/Next", 0);
  orva::OverrideOutsideProgramFolders({ programs });

  for (const char * name : { "Polite", "Stubborn" })
  {
    SCOPED_TRACE(name);
    lumlog::Recorder log;
    orva::OutsideProgramRunner runner(nullptr);
    // A short grace, because Stubborn uses up all of it before it is killed.
    runner.SetStopGrace(200);
    Watchdog(runner);
    // As the view's closing does, from an event of its own.
    QObject::connect(&runner, &orva::OutsideProgramRunner::OutputLine, [&runner](const QString &, bool) {
      QMetaObject::invokeMethod(&runner, [&runner]() { runner.Stop("the view was closed"); }, Qt::QueuedConnection);
    });
    const orva::OutsideProgramRun run = runner.Run(name, {});
    // Both programs are ended by a signal, which counts as a crash, so a stopped run reports
    // crashed as well.
    EXPECT_TRUE(run.stopped && run.crashed);
    EXPECT_EQ(run.error, QString(name) + " was stopped");
    const std::string pid = ReadText(folder / "pids" / name);
    ASSERT_FALSE(pid.empty());
    // When Run returns, the process has to be gone, not merely told to end.
    EXPECT_FALSE(ProcessExists(std::stoi(pid)));
    EXPECT_EQ(log.Count(QString("Stopped ") + name + " and the steps after it: the view was closed."), 1);

    // Stopping holds for the runner, not just for one run: a later Run starts nothing and leaves
    // no args.txt. This is why each pass of the loop makes a new runner.
    const orva::OutsideProgramRun next = runner.Run("Next", {}, Folder("next"));
    EXPECT_TRUE(next.stopped);
    EXPECT_FALSE(next.started);
    EXPECT_FALSE(QFile::exists(Folder("next") + "/args.txt"));
  }
}

TEST_F(OutsideProgram, QuittingTheApplicationStopsTheRunningProgram)
{
  const QString programs = Folder("programs");
  WriteScript(programs + "/Averager", "echo started\nread answer < '" + Pipe("never") + "'");
  orva::OverrideOutsideProgramFolders({ programs });
  lumlog::Recorder log;
  orva::OutsideProgramRun run;
  orva::OutsideProgramRunner runner(nullptr);
  Watchdog(runner);
  QObject::connect(&runner, &orva::OutsideProgramRunner::OutputLine, [](const QString &, bool) { QCoreApplication::exit(0); });
  // Run is called from a timer so that it blocks inside exec(). The exit in the handler above then
  // has to end Run's wait too, or exec() could not return.
  QTimer::singleShot(0, [&]() { run = runner.Run("Averager", {}); });
  QCoreApplication::exec();
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(log.Count("Stopped Averager and the steps after it: the workbench is closing."), 1);
}

TEST_F(OutsideProgram, CountsOnlyFilesWrittenSinceTheRunStarted)
{
  const QString work = Folder("results");
  const QDateTime start = QDateTime::currentDateTime();
  for (const char * name : { "earlier.vtk", "fresh.vtk" })
  {
    QFile file(work + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  QFile earlier(work + "/earlier.vtk");
  // setFileTime needs an open file, and ReadWrite opens it without emptying it.
  ASSERT_TRUE(earlier.open(QIODevice::ReadWrite));
  // Both files were written after the start was taken, so this one is dated a minute before it to
  // look like a result left by an earlier run.
  ASSERT_TRUE(earlier.setFileTime(start.addSecs(-60), QFileDevice::FileModificationTime));
  earlier.close();

  const struct
  {
    const char * name;
    bool written;
  } cases[] = { { "fresh.vtk", true }, { "earlier.vtk", false }, { "missing.vtk", false }, { "", false } };
  for (const auto & c : cases)
  {
    // The empty name leaves the path of the folder itself, which the two new files have just
    // changed, yet it does not count as a written file.
    EXPECT_EQ(orva::WrittenSince(work + "/" + c.name, start), c.written) << c.name;
  }
}

TEST(PathNames, RefusesNamesThatAreNotOneFileName)
{
  // An empty result means the name is accepted. Spaces, letters outside ASCII and a leading dot
  // are all allowed.
  for (const char * name : { "S01", "S01_Model", "a b", "ü.nii", ".hidden" })
  {
    EXPECT_TRUE(orva::CheckPathName(name).isEmpty()) << name;
  }
  for (const char * name : { "", ".", "..", "a/b", "..\\x", "c:", "tab\there", "new\nline" })
  {
    EXPECT_FALSE(orva::CheckPathName(name).isEmpty()) << name;
  }
}

TEST(PathNames, InsideFolder)
{
  TemporaryFolder folder("inside");
  const QString base = QString::fromStdString(folder.Path().string());
  QDir().mkpath(base + "/work");
  // Only "work" was created, so the path asked about need not exist.
  EXPECT_TRUE(orva::IsInsideFolder(base + "/work", base + "/work/S01/temp.nii.gz"));
  EXPECT_TRUE(orva::IsInsideFolder(base + "/work/", base + "/work//S01"));
  EXPECT_FALSE(orva::IsInsideFolder(base + "/work", base + "/work/../elsewhere"));
  // "workshop" begins with the text "work" but is a sibling, so comparing the beginnings of the
  // paths would not be enough.
  EXPECT_FALSE(orva::IsInsideFolder(base + "/work", base + "/workshop/x"));
  EXPECT_FALSE(orva::IsInsideFolder(base + "/work", base + "/work"));
}

} // namespace
