/*
 * Decides from the process's user id and environment whether the web engine's sandbox has to go,
 * and passes the decision on as an environment variable.
 */
#include "QorvaWebEngineSandbox.h"

#include "lumlog.h"

#include <QByteArray>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

bool PrepareWebEngineSandbox()
{
#ifdef Q_OS_UNIX
  // Being set is enough, whatever the value.
  if (geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
      qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox"))
  {
    return false;
  }
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  LUM_WARN << "The workbench runs as root: the welcome page's web engine runs without its sandbox "
              "(the page shows only the application's own pages and local files).";
  return true;
#else
  return false;
#endif
}
