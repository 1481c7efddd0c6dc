#ifndef orvaOutsideProgram_h
#define orvaOutsideProgram_h

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace orva
{

/** The file name of an outside program on this system: the name with ".exe" on Windows, the name
 *  itself elsewhere. Log boxes show this name. */
QString ExecutableName(const QString & name);

/** The folders searched for outside programs, in order: the application's own folder, then the
 *  absolute folders of PATH. The current folder is never searched (an empty or relative PATH entry
 *  is skipped). */
QStringList OutsideProgramFolders();

/** Replaces the searched folders (tests put recording stand-ins first); an empty list restores
 *  the normal search. */
void OverrideOutsideProgramFolders(const QStringList & folders);

/** The full path of the program `name` (ExecutableName applied) in the first searched folder
 *  holding an executable file of that name; empty when none does. */
QString FindOutsideProgram(const QString & name);

/** What a log box shows for a run: the executable name and the arguments joined by blanks. */
QString CommandLineText(const QString & name, const QStringList & arguments);

/** How one run of an outside program ended (OutsideProgramRunner::Run). */
struct OutsideProgramRun
{
  QString program;           // the resolved path, empty when the program was not found
  bool started = false;      // the process started
  bool crashed = false;      // it ended by a signal or crash (also when it was stopped)
  bool stopped = false;      // the run was stopped (its view closed, the workbench closing)
  int exitCode = -1;         // its exit status when it ended normally
  QString error;             // why it did not start or did not end well, naming the program
  QStringList lastErrorLines; // the last lines it wrote to its standard error (at most three)

  bool Succeeded() const { return started && !crashed && !stopped && exitCode == 0; }
};

/** Whether `path` is a file written at or after `since` (with a second of slack for file systems
 *  whose clocks are coarse): a result that a program left in an earlier run does not count as
 *  written by a run that started at `since`. */
bool WrittenSince(const QString & path, const QDateTime & since);

} // namespace orva

#endif
