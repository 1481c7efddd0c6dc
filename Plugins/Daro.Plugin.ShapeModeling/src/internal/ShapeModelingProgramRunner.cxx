/*
 * Runs one outside program at a time and turns its end into a yes or no plus lines in the log box.
 * Run leaves the waiting to the inner runner, then judges the exit and the time stamps of the
 * outputs, and hands a failure to Fail. Live output and the error lines quoted after a failure
 * both pass through OutputText, so a line reads the same in either place.
 */
#include "ShapeModelingProgramRunner.h"

#include "orvaLogBox.h"

#include <QPlainTextEdit>
#include <QRegularExpression>

ShapeModelingProgramRunner::ShapeModelingProgramRunner(QorvaAbstractView * view, QPlainTextEdit * logBox,
                                                       const QList<QWidget *> & controls)
  : m_Runner(view, controls)
  , m_LogBox(logBox)
{
  m_Runner.ShowOutputIn(logBox, [](const QString & line, bool) { return OutputText(line); });
}

bool ShapeModelingProgramRunner::Run(const QString & program, const QStringList & arguments, const QString & folder,
                                     const QStringList & outputs, bool show, const QString & skipped)
{
  if (m_Runner.IsStopped())
  {
    return false;
  }
  if (show)
  {
    orva::AppendToLogBox(m_LogBox, orva::CommandLineText(program, arguments));
  }
  m_LastStart = QDateTime::currentDateTime();
  const orva::OutsideProgramRun run = m_Runner.Run(program, arguments, folder);
  // A stop is told apart from a failure here: it returns before Fail, because the log box is not
  // to be touched any more.
  if (run.stopped)
  {
    return false;
  }
  if (!run.Succeeded())
  {
    this->Fail(run.error, skipped, run.lastErrorLines);
    return false;
  }
  for (const QString & output : outputs)
  {
    // The time taken just before the start separates a fresh output from an old one. The first
    // output that fails the test ends the loop, so later ones are not reported.
    if (!orva::WrittenSince(output, m_LastStart))
    {
      this->Fail(orva::ExecutableName(program) + " did not write " + output, skipped, run.lastErrorLines);
      return false;
    }
  }
  return true;
}

void ShapeModelingProgramRunner::Fail(const QString & what, const QString & skipped, const QStringList & errorLines)
{
  orva::AppendToLogBox(m_LogBox, "Error! " + what + (skipped.isEmpty() ? QString() : "; skipped: " + skipped));
  for (const QString & line : errorLines)
  {
    orva::AppendToLogBox(m_LogBox, "  " + OutputText(line));
  }
}

QString ShapeModelingProgramRunner::OutputText(const QString & line)
{
  // The scope is empty or a function signature ending with "(file:line)".
  static const QRegularExpression record(R"(^\[[^\]]*\] \([^)]*\) \[(\w+)\] \[(?:|.*\(\S+:\d+\))\] (.*)$)");
  const QRegularExpressionMatch match = record.match(line);
  if (!match.hasMatch())
  {
    return line;
  }
  // For example "[t] (1) [error] [] no mask" becomes "error: no mask", while the same record with
  // severity "info" becomes plain "no mask".
  const QString severity = match.captured(1);
  const bool notable = severity == "warning" || severity == "error" || severity == "fatal";
  return (notable ? severity + ": " : QString()) + match.captured(2);
}
