#include "orvaOutsideProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace orva
{
namespace
{

QStringList & OverriddenFolders()
{
  static QStringList folders;
  return folders;
}

} // namespace

QString ExecutableName(const QString & name)
{
#ifdef Q_OS_WIN
  return name + ".exe";
#else
  return name;
#endif
}

QStringList OutsideProgramFolders()
{
  if (!OverriddenFolders().isEmpty())
  {
    return OverriddenFolders();
  }
  QStringList folders;
  if (QCoreApplication::instance())
  {
    folders << QCoreApplication::applicationDirPath();
  }
  const QString path = QProcessEnvironment::systemEnvironment().value("PATH");
  for (const QString & entry : path.split(QDir::listSeparator(), Qt::SkipEmptyParts))
  {
    if (QDir::isAbsolutePath(entry))
    {
      folders << entry;
    }
  }
  return folders;
}

void OverrideOutsideProgramFolders(const QStringList & folders)
{
  OverriddenFolders() = folders;
}

QString FindOutsideProgram(const QString & name)
{
  const QString fileName = ExecutableName(name);
  if (name.isEmpty() || fileName.contains('/') || fileName.contains('\\'))
  {
    return QString();
  }
  for (const QString & folder : OutsideProgramFolders())
  {
    const QFileInfo candidate(QDir(folder), fileName);
    if (candidate.isFile() && candidate.isExecutable())
    {
      return candidate.absoluteFilePath();
    }
  }
  return QString();
}

QString CommandLineText(const QString & name, const QStringList & arguments)
{
  return (QStringList() << ExecutableName(name) << arguments).join(' ');
}

OutsideProgramRun RunOutsideProgram(const QString & name, const QStringList & arguments,
                                    const QString & workingDirectory)
{
  OutsideProgramRun run;
  run.program = FindOutsideProgram(name);
  if (run.program.isEmpty())
  {
    run.error = "the program " + ExecutableName(name) + " was found neither beside the application nor on PATH";
    return run;
  }
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.setInputChannelMode(QProcess::ForwardedInputChannel);
  if (!workingDirectory.isEmpty())
  {
    process.setWorkingDirectory(workingDirectory);
  }
  process.start(run.program, arguments);
  if (!process.waitForStarted(-1))
  {
    run.error = process.errorString();
    return run;
  }
  run.started = true;
  process.waitForFinished(-1);
  run.crashed = process.exitStatus() != QProcess::NormalExit;
  run.exitCode = run.crashed ? -1 : process.exitCode();
  if (run.crashed)
  {
    run.error = ExecutableName(name) + " crashed";
  }
  else if (run.exitCode != 0)
  {
    run.error = ExecutableName(name) + " ended with status " + QString::number(run.exitCode);
  }
  return run;
}

bool WrittenSince(const QString & path, const QDateTime & since)
{
  const QFileInfo info(path);
  return info.isFile() && info.lastModified() >= since.addSecs(-1);
}

} // namespace orva
