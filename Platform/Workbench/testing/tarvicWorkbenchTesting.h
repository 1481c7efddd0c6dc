#ifndef tarvicWorkbenchTesting_h
#define tarvicWorkbenchTesting_h

#include "lumlogRecorder.h"
#include "sylvIApplication.h"
#include "sylvIWorkbench.h"
#include "sylvWorkbenchAdvisor.h"
#include "zorbPluginFramework.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>

namespace tarvic::testing
{

/** The folder where the build puts the workbench's plug-ins. */
QString BuiltPluginFolder();
/** The path of a plug-in library in a folder, by symbolic name ("org.orva.gui.qt.datamanager"). */
QString PluginLibrary(const QString & folder, const QString & symbolicName);

/** A plug-in framework over exactly the given plug-in libraries (linked into a folder of its own),
 *  with its own preferences file and data folders in a temporary home; the log is recorded and
 *  not printed. Its credential store keeps secrets in memory, or in the Secret Service of
 *  Testing/SecretService/with-secret-service.sh when the test runs through it (tarvic_add_gtest's
 *  SECRET_SERVICE). Started by the constructor, stopped by the destructor. */
class FrameworkRun
{
public:
  explicit FrameworkRun(const QStringList & pluginLibraries);
  ~FrameworkRun();
  FrameworkRun(const FrameworkRun &) = delete;
  FrameworkRun & operator=(const FrameworkRun &) = delete;

  zorbPluginFramework & Framework() { return *m_Framework; }
  const lumlog::Recorder & Log() const { return m_Log; }
  QString Home() const { return m_Home.path(); }
  QString PluginFolder() const;
  /** Stops and starts the framework again (same folder, same preferences). */
  void Restart();

private:
  QTemporaryDir m_Home;
  lumlog::Recorder m_Log;
  std::unique_ptr<zorbPluginFramework> m_Framework;
};

/** Runs a workbench with the advisor; `body` runs inside its event loop once the workbench has
 *  started. When `body` leaves the workbench open, it is closed afterwards; a workbench still
 *  running after `timeoutMs` is closed in an emergency. Returns CreateAndRunWorkbench's result. */
int RunWorkbench(sylv::WorkbenchAdvisor & advisor, const std::function<void(sylv::IWorkbench *)> & body,
                 int timeoutMs = 60000);

/** Runs an application object the same way (for applications that run a workbench). */
QVariant RunApplication(sylv::IApplication & application, const std::function<void(sylv::IWorkbench *)> & body,
                        int timeoutMs = 60000);

/** Creates the application of that id by class name from the framework's extension registry, as
 *  the platform does, runs it like RunApplication and destroys it; a failure of the test and an
 *  invalid result when no plug-in contributes it. */
QVariant RunContributedApplication(FrameworkRun & run, const QString & applicationId,
                                   const std::function<void(sylv::IWorkbench *)> & body, int timeoutMs = 60000);

/** The classes a plug-in's plugin.xml names in `class` attributes, in document order. */
QStringList NamedClasses(const zorbPlugin & plugin);

/** Processes pending events, deferred deletions included. */
void ProcessEvents();

/** The texts of actions; separators read "---". */
QStringList ActionTexts(const QList<QAction *> & actions);
/** The menu of that title in a window's menu bar, or null. */
QMenu * MenuOf(QMainWindow * window, const QString & title);

} // namespace tarvic::testing

/** Texts in test messages (GoogleTest finds it beside QString). */
inline void PrintTo(const QString & text, std::ostream * stream)
{
  *stream << '"' << text.toStdString() << '"';
}

#endif
