/*
 * Wraps Qt's event dispatch in a try block, so that notify() turns an escaped exception into a
 * call of ReportException(). Each report is logged; a message box follows only if the shared
 * switch allows it and no box is open.
 */
#include "orvaQtSafeApplication.h"

#include "lumlog.h"

#include <QMessageBox>

#include <atomic>
#include <exception>

namespace orva
{

namespace
{
std::atomic<bool> messageBoxes{ true };
bool reporting = false;
} // namespace

QtSafeApplication::QtSafeApplication(int & argc, char ** argv)
  : QApplication(argc, argv)
{
}

QtSafeApplication::~QtSafeApplication() = default;

bool QtSafeApplication::notify(QObject * receiver, QEvent * event)
{
  try
  {
    return QApplication::notify(receiver, event);
  }
  catch (const std::exception & exception)
  {
    ReportException(QString::fromLocal8Bit(exception.what()), receiver);
  }
  catch (...)
  {
    ReportException(QStringLiteral("an unknown exception"), receiver);
  }
  // Reached only after an exception; false tells Qt that the event was not handled.
  return false;
}

void QtSafeApplication::SetMessageBoxesEnabled(bool enabled)
{
  messageBoxes = enabled;
}

bool QtSafeApplication::AreMessageBoxesEnabled()
{
  return messageBoxes;
}

void QtSafeApplication::ReportException(const QString & what, QObject * receiver)
{
  const QString where = receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QStringLiteral("?");
  LUM_ERROR << "An event handler of " << where << " failed: " << what;
  // One box at a time: a failure while the box is open is only logged.
  if (!messageBoxes || reporting)
  {
    return;
  }
  // The box runs its own event loop, which dispatches through notify() again, so a failing timer
  // can get back here before critical() returns.
  reporting = true;
  QMessageBox::critical(
    activeWindow(), QStringLiteral("Error"),
    QStringLiteral("An operation failed:\n\n%1\n\nThe workbench goes on; the details are in the log.").arg(what));
  reporting = false;
}

} // namespace orva
