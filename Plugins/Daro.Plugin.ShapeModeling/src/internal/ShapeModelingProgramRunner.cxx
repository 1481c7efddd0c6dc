#include "ShapeModelingProgramRunner.h"

#include "orvaOutsideProgram.h"

#include <QPlainTextEdit>

ShapeModelingProgramRunner::ShapeModelingProgramRunner(QPlainTextEdit * logBox)
  : m_LogBox(logBox)
{
}

bool ShapeModelingProgramRunner::Run(const QString & program, const QStringList & arguments, const QString & folder,
                                     const QStringList & outputs, bool show, const QString & skipped)
{
  if (show)
  {
    m_LogBox->appendPlainText(orva::CommandLineText(program, arguments));
  }
  m_LastStart = QDateTime::currentDateTime();
  const orva::OutsideProgramRun run = orva::RunOutsideProgram(program, arguments, folder);
  const QString name = orva::ExecutableName(program);
  if (run.program.isEmpty())
  {
    this->Fail(name + " was found neither beside the application nor on PATH", skipped);
    return false;
  }
  if (!run.started)
  {
    this->Fail(name + " could not be started: " + run.error, skipped);
    return false;
  }
  if (run.crashed)
  {
    this->Fail(name + " crashed", skipped);
    return false;
  }
  if (run.exitCode != 0)
  {
    this->Fail(name + " ended with status " + QString::number(run.exitCode), skipped);
    return false;
  }
  for (const QString & output : outputs)
  {
    if (!orva::WrittenSince(output, m_LastStart))
    {
      this->Fail(name + " did not write " + output, skipped);
      return false;
    }
  }
  return true;
}

void ShapeModelingProgramRunner::Fail(const QString & what, const QString & skipped)
{
  m_LogBox->appendPlainText("Error! " + what + (skipped.isEmpty() ? QString() : "; skipped: " + skipped));
}
