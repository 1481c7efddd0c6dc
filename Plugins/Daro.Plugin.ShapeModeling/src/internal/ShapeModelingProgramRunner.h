#ifndef ShapeModelingProgramRunner_h
#define ShapeModelingProgramRunner_h

#include <QDateTime>
#include <QString>
#include <QStringList>

class QPlainTextEdit;

/** Runs the pipeline's programs for the shape-modelling view and tells its log box how each run
 *  went. A run counts as done when the program ended with status 0 and wrote every output the
 *  caller names during that run (a file left by an earlier run does not count). */
class ShapeModelingProgramRunner
{
public:
  explicit ShapeModelingProgramRunner(QPlainTextEdit * logBox);

  /** Starts `program` (found beside the application or on PATH) with `arguments`, each passed as
   *  one argument, in `folder`, and waits for it to end. When `show` is set the log box first gets
   *  the program name and the arguments joined by blanks. Returns whether the run is done; when it
   *  is not, the log box gets one line naming the program and what went wrong, followed by
   *  `skipped`, what the caller leaves out because of it. */
  bool Run(const QString & program, const QStringList & arguments, const QString & folder,
           const QStringList & outputs, bool show, const QString & skipped);

  /** When the last run started. */
  QDateTime LastStart() const { return m_LastStart; }

private:
  void Fail(const QString & what, const QString & skipped);

  QPlainTextEdit * m_LogBox;
  QDateTime m_LastStart;
};

#endif
