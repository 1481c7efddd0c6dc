/*
 * Runs a program in a QProcess while a local event loop keeps the window alive, so slots go on
 * being called before Run returns. Output comes in as chunks through Read, is cut into lines and
 * leaves through Emit as the OutputLine signal; Flush adds a last line that has no line end.
 * Closing the view calls Stop from inside that loop. The stopped flag is never reset, so a stopped
 * runner cannot be used again.
 */
#include "orvaOutsideProgramRunner.h"

#include "orvaLogBox.h"

#include "lumlog.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbench.h"
#include "sylvPlatformUI.h"

#include <QEventLoop>
#include <QPlainTextEdit>
#include <QProcess>
#include <QWidget>

#include <cstdio>

namespace orva
{
namespace
{

/** How many of the last lines of standard error a run keeps. */
constexpr int ErrorTailLines = 3;

QString ClosingReason()
{
  return sylv::PlatformUI::IsWorkbenchRunning() && sylv::PlatformUI::GetWorkbench()->IsClosing()
           ? QStringLiteral("the workbench is closing")
           : QStringLiteral("the view was closed");
}

} // namespace

OutsideProgramRunner::OutsideProgramRunner(QorvaAbstractView * view, const QList<QWidget *> & controls)
  : m_View(view)
{
  for (QWidget * control : controls)
  {
    if (control)
    {
      // WA_ForceDisabled tells a control disabled by itself from one that is grey only because its
      // parent is; just the former stays disabled at the end.
      m_Controls << qMakePair(QPointer<QWidget>(control), control->testAttribute(Qt::WA_ForceDisabled));
      control->setEnabled(false);
    }
  }
  sylv::IWorkbenchPartSite::Pointer site = view ? view->GetSite() : sylv::IWorkbenchPartSite::Pointer();
  m_Page = site ? site->GetPage() : sylv::IWorkbenchPage::Pointer();
  if (m_Page)
  {
    const sylv::IWorkbenchPart * part = view;
    m_Page->PartClosed.AddListener(sylv::MessageFunctionDelegate<const sylv::IWorkbenchPart::Pointer &>(
      this, [this, part](const sylv::IWorkbenchPart::Pointer & closed) {
        if (closed.GetPointer() == part)
        {
          Stop(ClosingReason());
        }
      }));
  }
}

OutsideProgramRunner::~OutsideProgramRunner()
{
  if (m_Page)
  {
    // The listener calls Stop on this object, so it must be gone before the object is.
    m_Page->PartClosed.RemoveListener(sylv::MessageFunctionDelegate<const sylv::IWorkbenchPart::Pointer &>(this, {}));
  }
  for (const auto & control : m_Controls)
  {
    if (control.first && !control.second)
    {
      control.first->setEnabled(true);
    }
  }
  // Last: this may be what keeps a closed view, which then goes here.
  m_View = nullptr;
}

OutsideProgramRun OutsideProgramRunner::Run(const QString & name, const QStringList & arguments,
                                            const QString & workingDirectory)
{
  OutsideProgramRun run;
  if (m_Stopped)
  {
    run.stopped = true;
    run.error = ExecutableName(name) + " was not started: the run was stopped";
    return run;
  }
  // Slots run while the loop turns, so a second Run can arrive during the first; it is refused.
  if (m_Process)
  {
    run.error = ExecutableName(name) + " was not started: " + ExecutableName(m_Running) + " is still running";
    return run;
  }
  run.program = FindOutsideProgram(name);
  if (run.program.isEmpty())
  {
    run.error = ExecutableName(name) + " was found neither beside the application nor on PATH";
    return run;
  }

  QProcess process;
  QEventLoop loop;
  m_Process = &process;
  m_Running = name;
  m_ErrorTail.clear();
  if (!workingDirectory.isEmpty())
  {
    process.setWorkingDirectory(workingDirectory);
  }
  connect(&process, &QProcess::readyReadStandardOutput, this, [this]() { Read(false); });
  connect(&process, &QProcess::readyReadStandardError, this, [this]() { Read(true); });
  connect(&process, &QProcess::started, this, [&run]() { run.started = true; });
  connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop, &QEventLoop::quit);
  // No finished signal follows a failed start, so this one has to end the loop; a crash is
  // followed by finished.
  connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart)
    {
      loop.quit();
    }
  });
  process.start(run.program, arguments);
  process.closeWriteChannel();
  // A start that failed at once has already called quit, which does nothing before exec; entering
  // the loop then would wait without end.
  if (process.state() != QProcess::NotRunning)
  {
    loop.exec();
  }
  if (process.state() != QProcess::NotRunning)
  {
    // The loop ended with the program still running: the application is quitting, and every
    // event loop is told to end.
    Stop(QStringLiteral("the workbench is closing"));
  }
  // Picks up what came after the last signal. Read does nothing once m_Process is null, and the
  // tail copied below needs the last line, so the order matters.
  Read(false);
  Read(true);
  Flush();

  // Kept apart from the exit status: a program that ends with 0 after being told to stop is no
  // crash, and this flag alone makes Succeeded false.
  run.stopped = m_Stopped;
  run.lastErrorLines = m_ErrorTail;
  if (!run.started)
  {
    run.error = ExecutableName(name) + " could not be started: " + process.errorString();
  }
  else if (process.exitStatus() != QProcess::NormalExit)
  {
    run.crashed = true;
    run.error = ExecutableName(name) + (m_Stopped ? " was stopped" : " crashed");
  }
  else
  {
    run.exitCode = process.exitCode();
    if (run.exitCode != 0)
    {
      run.error = ExecutableName(name) + " ended with status " + QString::number(run.exitCode);
    }
  }
  m_Process = nullptr;
  m_Running.clear();
  return run;
}

void OutsideProgramRunner::ShowOutputIn(QPlainTextEdit * logBox,
                                        const std::function<QString(const QString &, bool)> & format)
{
  QPointer<QPlainTextEdit> box(logBox);
  connect(this, &OutsideProgramRunner::OutputLine, logBox, [box, format](const QString & line, bool standardError) {
    if (box)
    {
      AppendToLogBox(box, "  " + (format ? format(line, standardError) : line));
    }
  });
}

void OutsideProgramRunner::Stop(const QString & reason)
{
  if (m_Stopped)
  {
    return;
  }
  // Set before the waits below: they can deliver more output, and Emit then keeps it from the log
  // box.
  m_Stopped = true;
  if (!m_Process || m_Process->state() == QProcess::NotRunning)
  {
    LUM_WARN << "The run was stopped before its next step: " << reason << ".";
    return;
  }
  LUM_WARN << "Stopped " << ExecutableName(m_Running) << " and the steps after it: " << reason << ".";
  m_Process->terminate();
  // Blocks without turning the event loop; with the default 3000 ms the two waits take up to about
  // 6 s.
  if (!m_Process->waitForFinished(m_Grace))
  {
    m_Process->kill();
    m_Process->waitForFinished(m_Grace);
  }
}

void OutsideProgramRunner::Read(bool standardError)
{
  if (!m_Process)
  {
    return;
  }
  const QByteArray data = standardError ? m_Process->readAllStandardError() : m_Process->readAllStandardOutput();
  if (data.isEmpty())
  {
    return;
  }
  std::FILE * stream = standardError ? stderr : stdout;
  std::fwrite(data.constData(), 1, static_cast<std::size_t>(data.size()), stream);
  std::fflush(stream);

  QByteArray & pending = standardError ? m_PendingError : m_PendingOutput;
  pending += data;
  int end = 0;
  // For example, "ab\ncd" emits "ab" and keeps "cd"; a following "e\n" completes "cde". Only whole
  // lines are decoded, so a character cut between two chunks survives.
  while ((end = pending.indexOf('\n')) >= 0)
  {
    Emit(pending.left(end), standardError);
    pending.remove(0, end + 1);
  }
}

void OutsideProgramRunner::Emit(const QByteArray & line, bool standardError)
{
  QString text = QString::fromLocal8Bit(line);
  if (text.endsWith('\r'))
  {
    text.chop(1);
  }
  if (standardError)
  {
    m_ErrorTail << text;
    // After lines a, b, c, d the tail holds b, c, d; a stopped run fills it too.
    while (m_ErrorTail.size() > ErrorTailLines)
    {
      m_ErrorTail.removeFirst();
    }
  }
  if (!m_Stopped)
  {
    emit OutputLine(text, standardError);
  }
}

void OutsideProgramRunner::Flush()
{
  for (const bool standardError : {false, true})
  {
    QByteArray & pending = standardError ? m_PendingError : m_PendingOutput;
    if (!pending.isEmpty())
    {
      Emit(pending, standardError);
      // Cleared so that the next Run does not start with this rest.
      pending.clear();
    }
  }
}

} // namespace orva
