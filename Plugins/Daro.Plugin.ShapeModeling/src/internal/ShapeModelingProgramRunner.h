#ifndef ShapeModelingProgramRunner_h
#define ShapeModelingProgramRunner_h

#include "orvaOutsideProgramRunner.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QWidget;

/** Runs the pipeline's programs for one action of the shape-modelling view and tells its log box
 *  how each run went. A run counts as done when the program ended with status 0 and wrote every
 *  output the caller names during that run (a file left by an earlier run does not count).
 *
 *  Make it first thing in an action: while it lives the view's controls are disabled, the
 *  programs' lines appear in the log box as they come, and the window stays alive (see
 *  orva::OutsideProgramRunner). Once IsStopped (the view closed, the workbench closing), the
 *  action returns at once and touches no widget. */
class ShapeModelingProgramRunner
{
public:
  ShapeModelingProgramRunner(QorvaAbstractView * view, QPlainTextEdit * logBox, const QList<QWidget *> & controls);

  /** Starts `program` (found beside the application or on PATH) with `arguments`, each passed as
   *  one argument, in `folder`, and waits for it to end. When `show` is set the log box first gets
   *  the program name and the arguments joined by blanks. Returns whether the run is done; when it
   *  is not (and the run was not stopped), the log box gets one line naming the program and what
   *  went wrong, followed by `skipped`, what the caller leaves out because of it, and under it the
   *  last lines the program wrote to its standard error. */
  bool Run(const QString & program, const QStringList & arguments, const QString & folder,
           const QStringList & outputs, bool show, const QString & skipped);

  /** Whether the view was closed or the workbench is closing: nothing more is to be done. */
  bool IsStopped() const { return m_Runner.IsStopped(); }

  /** When the last run started. */
  QDateTime LastStart() const { return m_LastStart; }

  /** A line of a program's output as the log box shows it: a record of the toolkit's tool log
   *  ("[time] (thread) [severity] [scope] message") becomes its message, after "warning: " or
   *  "error: " for those severities; any other line stays as it is. */
  static QString OutputText(const QString & line);

private:
  void Fail(const QString & what, const QString & skipped, const QStringList & errorLines);

  orva::OutsideProgramRunner m_Runner;
  QPointer<QPlainTextEdit> m_LogBox;
  QDateTime m_LastStart;
};

#endif
