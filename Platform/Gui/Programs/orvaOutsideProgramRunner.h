#ifndef orvaOutsideProgramRunner_h
#define orvaOutsideProgramRunner_h

#include "QorvaAbstractView.h"
#include "orvaOutsideProgram.h"
#include "sylvIWorkbenchPage.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QPlainTextEdit;
class QProcess;
class QWidget;

namespace orva
{

/** Runs a view's outside programs one at a time, each waited for while the event loop keeps
 *  turning: the window repaints and answers, and what a program writes arrives line by line, as
 *  it writes it (OutputLine; it also still goes to the application's own standard output and
 *  error).
 *
 *  Make one on the stack for the whole of a view's action, before anything else: while it lives
 *  the view is kept (a view closed during the action goes when the action returns) and the
 *  controls given are disabled, so that the user cannot start a second action. When the view is
 *  closed or the workbench closes during the action, the running program is stopped (terminated,
 *  killed when it has not ended after a short grace) and so is every later Run, with one warning
 *  in the workbench's log. The action must then return at once without touching its widgets,
 *  which are on their way out: check IsStopped after each Run. */
class OutsideProgramRunner : public QObject
{
  Q_OBJECT

public:
  /** A runner for `view` (may be null: then only the application's quitting stops it). */
  explicit OutsideProgramRunner(QorvaAbstractView * view, const QList<QWidget *> & controls = {});
  ~OutsideProgramRunner() override;
  OutsideProgramRunner(const OutsideProgramRunner &) = delete;
  OutsideProgramRunner & operator=(const OutsideProgramRunner &) = delete;

  /** Starts the program `name` (found as FindOutsideProgram finds it) with its arguments, each
   *  passed as one argument (no shell), in `workingDirectory` (the application's current folder
   *  when empty), with an empty standard input, and returns when it has ended. Returns at once,
   *  stopped, after Stop. */
  OutsideProgramRun Run(const QString & name, const QStringList & arguments, const QString & workingDirectory = QString());

  /** Appends every line of output to `logBox`, indented by two blanks, after `format` (when
   *  given) rewrote it; the box scrolls to it. */
  void ShowOutputIn(QPlainTextEdit * logBox, const std::function<QString(const QString & line, bool standardError)> & format = {});

  /** Stops the running program, and every later Run, for `reason` ("the view was closed"). */
  void Stop(const QString & reason);
  bool IsStopped() const { return m_Stopped; }

  /** How long a program may take to end after it was asked to (3 s unless set). */
  void SetStopGrace(int milliseconds) { m_Grace = milliseconds; }

signals:
  /** One line the running program wrote, without its line end, to its standard output or, when
   *  `standardError` is set, to its standard error. */
  void OutputLine(const QString & line, bool standardError);

private:
  void Read(bool standardError);
  void Emit(const QByteArray & line, bool standardError);
  void Flush();

  QorvaAbstractView::Pointer m_View;
  sylv::IWorkbenchPage::Pointer m_Page;
  QList<QPair<QPointer<QWidget>, bool>> m_Controls; // each with whether it was disabled before
  QProcess * m_Process = nullptr;
  QString m_Running;
  QByteArray m_PendingOutput;
  QByteArray m_PendingError;
  QStringList m_ErrorTail;
  bool m_Stopped = false;
  int m_Grace = 3000;
};

} // namespace orva

#endif
