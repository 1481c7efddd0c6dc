#ifndef orvaQtSafeApplication_h
#define orvaQtSafeApplication_h

#include <QApplication>

namespace orva
{

/** The workbench's QApplication: an exception that escapes an event handler (a slot, a timer, an
 *  event of a widget) does not end the process. It is logged as an error and shown in a message
 *  box, and the event counts as not handled. Tests switch the message boxes off. */
class QtSafeApplication : public QApplication
{
  Q_OBJECT

public:
  QtSafeApplication(int & argc, char ** argv);
  ~QtSafeApplication() override;

  bool notify(QObject * receiver, QEvent * event) override;

  /** Whether the workbench shows message boxes for failures (on by default). Off, failures are
   *  only logged: for tests and runs without anybody at the screen. */
  static void SetMessageBoxesEnabled(bool enabled);
  static bool AreMessageBoxesEnabled();

  /** Logs a failure of an event handler and, when message boxes are on, shows it. */
  static void ReportException(const QString & what, QObject * receiver);
};

} // namespace orva

#endif
