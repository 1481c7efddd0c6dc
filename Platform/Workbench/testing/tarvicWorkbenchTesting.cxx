/*
 * Starts a plug-in framework and a workbench inside a test process, and lets tests inspect the
 * menus, actions and plug-in extensions they find there. RunContributedApplication takes an
 * application from a FrameworkRun's registry and hands it to RunApplication. There, as in
 * RunWorkbench, a BodyScheduler must exist before the blocking run call: it waits for the
 * workbench-started message and queues the test body into the event loop. Events left over from a
 * run are processed before it returns.
 */
#include "tarvicWorkbenchTesting.h"

#include "lumlogLogger.h"
#include "sylvDisplay.h"
#include "sylvExtensionPointIds.h"
#include "sylvPlatformUI.h"
#include "sylvWorkbench.h"
#include "zorbPlugin.h"
#include "zorbPluginConstants.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace tarvic::testing
{

QString BuiltPluginFolder()
{
  return QStringLiteral(TARVIC_PLUGIN_DIR);
}

QString PluginLibrary(const QString & folder, const QString & symbolicName)
{
  // The dots become underscores in a copy, as replace() edits in place: folder "/p" and
  // "org.orva.gui.qt.datamanager" give "/p/liborg_orva_gui_qt_datamanager.so".
  return folder + QStringLiteral("/lib") + QString(symbolicName).replace(QLatin1Char('.'), QLatin1Char('_')) +
         QStringLiteral(".so");
}

FrameworkRun::FrameworkRun(const QStringList & pluginLibraries)
{
  // The switch is static, so it holds for the whole process until the destructor sets it to true.
  lumlog::Logger::SetStandardErrorEnabled(false);
  QDir(m_Home.path()).mkpath(QStringLiteral("plugins"));
  for (const QString & library : pluginLibraries)
  {
    // A missing library fails the test without ending the constructor, so the framework still
    // starts with the others.
    EXPECT_TRUE(QFileInfo::exists(library)) << library.toStdString();
    QFile::link(library, PluginFolder() + QLatin1Char('/') + QFileInfo(library).fileName());
  }
  m_Framework.reset(new zorbPluginFramework(
    { { zorbPluginConstants::FRAMEWORK_PLUGIN_PATHS, QStringList(PluginFolder()) },
      { zorbPluginConstants::FRAMEWORK_DEFAULT_PLUGIN_PATHS, false },
      { zorbPluginConstants::FRAMEWORK_STORAGE, m_Home.filePath(QStringLiteral("storage")) },
      { zorbPluginConstants::FRAMEWORK_PREFERENCES_FILE, m_Home.filePath(QStringLiteral("preferences.xml")) },
      // The user's own keyring is never touched: the Secret Service only under its test fixture.
      { zorbPluginConstants::FRAMEWORK_CREDENTIAL_STORE, qEnvironmentVariableIsSet("TARVIC_SECRET_SERVICE_FIXTURE")
                                                           ? QStringLiteral("secretservice")
                                                           : QStringLiteral("memory") } }));
  m_Framework->start();
}

FrameworkRun::~FrameworkRun()
{
  m_Framework->stop();
  // Reset here rather than left to member destruction, so that ProcessEvents can carry out
  // deletions posted during the teardown while m_Log and m_Home still exist.
  m_Framework.reset();
  ProcessEvents();
  lumlog::Logger::SetStandardErrorEnabled(true);
}

QString FrameworkRun::PluginFolder() const
{
  return m_Home.filePath(QStringLiteral("plugins"));
}

void FrameworkRun::Restart()
{
  // The framework object stays the same, so references obtained from Framework() remain valid.
  m_Framework->stop();
  m_Framework->start();
}

namespace
{

/** Schedules `body` once the next workbench has started, and the closing after it. */
class BodyScheduler
{
public:
  BodyScheduler(const std::function<void(sylv::IWorkbench *)> & body, int timeoutMs)
    : m_Body(body)
    , m_Timeout(timeoutMs)
  {
    sylv::PlatformUI::WorkbenchStarted().AddListener(
      sylv::MessageDelegate1<BodyScheduler, sylv::IWorkbench *>(this, &BodyScheduler::Started));
  }

  ~BodyScheduler()
  {
    // Needed when no workbench ever started: the listener would otherwise keep a pointer to a
    // destroyed scheduler.
    sylv::PlatformUI::WorkbenchStarted().RemoveListener(
      sylv::MessageDelegate1<BodyScheduler, sylv::IWorkbench *>(this, &BodyScheduler::Started));
  }

private:
  void Started(sylv::IWorkbench * workbench)
  {
    // Each scheduler serves one start only; a second workbench started during its lifetime does
    // not run the body again.
    sylv::PlatformUI::WorkbenchStarted().RemoveListener(
      sylv::MessageDelegate1<BodyScheduler, sylv::IWorkbench *>(this, &BodyScheduler::Started));
    // The timers capture this copy and not the scheduler, which may be gone when they fire.
    std::function<void(sylv::IWorkbench *)> body = m_Body;
    QTimer::singleShot(0, [workbench, body]() {
      body(workbench);
      // The body may have closed the workbench itself. The pointer is compared with the current
      // instance before it is dereferenced, because it may no longer point to a live object.
      if (sylv::Workbench::GetInstance() == workbench && !workbench->IsClosing())
      {
        workbench->Close();
      }
    });
    // This timer is not cancelled when the run ends early; the instance check then makes it do
    // nothing. It shares the thread with the body, so a body that blocks without processing events
    // delays it too.
    QTimer::singleShot(m_Timeout, [workbench]() {
      if (sylv::Workbench::GetInstance() == workbench && !workbench->IsClosing())
      {
        ADD_FAILURE() << "The workbench was still running after the time-out.";
        sylv::Workbench::GetInstance()->EmergencyClose();
      }
    });
  }

  std::function<void(sylv::IWorkbench *)> m_Body;
  int m_Timeout;
};

} // namespace

int RunWorkbench(sylv::WorkbenchAdvisor & advisor, const std::function<void(sylv::IWorkbench *)> & body, int timeoutMs)
{
  BodyScheduler scheduler(body, timeoutMs);
  std::unique_ptr<sylv::Display> display(sylv::PlatformUI::CreateDisplay());
  // Blocks until the workbench has closed. The display, declared after the scheduler, outlives the
  // ProcessEvents call below and is destroyed first.
  const int code = sylv::PlatformUI::CreateAndRunWorkbench(display.get(), &advisor);
  ProcessEvents();
  return code;
}

QVariant RunApplication(sylv::IApplication & application, const std::function<void(sylv::IWorkbench *)> & body,
                        int timeoutMs)
{
  BodyScheduler scheduler(body, timeoutMs);
  const QVariant result = application.RunApplication();
  ProcessEvents();
  return result;
}

QVariant RunContributedApplication(FrameworkRun & run, const QString & applicationId,
                                   const std::function<void(sylv::IWorkbench *)> & body, int timeoutMs)
{
  sylv::Extension::Pointer extension =
    run.Framework().getExtensionRegistry()->GetExtension(sylv::ExtensionPointIds::APPLICATIONS, applicationId);
  if (!extension)
  {
    ADD_FAILURE() << "no plug-in contributes the application " << applicationId.toStdString();
    return QVariant();
  }
  // Uses only the first configuration element and its first "run" child; both must exist, since
  // first() requires a non-empty list.
  sylv::ConfigurationElement::Pointer runElement =
    extension->GetConfigurationElements().first()->GetChildren(QStringLiteral("run")).first();
  QObject * object = runElement->CreateExecutableExtension();
  auto * application = qobject_cast<sylv::IApplication *>(object);
  EXPECT_TRUE(application) << applicationId.toStdString() << " is no application";
  // An object of the wrong type is not run, but it is still handed back for destruction below.
  const QVariant result = application ? RunApplication(*application, body, timeoutMs) : QVariant();
  runElement->DestroyExecutableExtension(object);
  return result;
}

QStringList NamedClasses(const zorbPlugin & plugin)
{
  QStringList named;
  // The lambda reaches itself through the captured std::function, as it has no name of its own. An
  // element's class comes before those of its children, and duplicates are kept.
  std::function<void(const sylv::ConfigurationElement::Pointer &)> collect =
    [&named, &collect](const sylv::ConfigurationElement::Pointer & element) {
      if (!element->GetAttribute(QStringLiteral("class")).isNull())
      {
        named << element->GetAttribute(QStringLiteral("class"));
      }
      for (const sylv::ConfigurationElement::Pointer & child : element->GetChildren())
      {
        collect(child);
      }
    };
  for (const sylv::Extension::Pointer & extension : plugin.getExtensions())
  {
    for (const sylv::ConfigurationElement::Pointer & element : extension->GetConfigurationElements())
    {
      collect(element);
    }
  }
  return named;
}

void ProcessEvents()
{
  // Handlers and destructors can post further events, hence several rounds; the fixed number keeps
  // code that posts endlessly from hanging a test. Deferred deletions are sent explicitly because
  // processEvents does not carry them out when called outside an event loop.
  for (int i = 0; i < 3; ++i)
  {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

QStringList ActionTexts(const QList<QAction *> & actions)
{
  QStringList texts;
  for (QAction * action : actions)
  {
    texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
  }
  return texts;
}

QMenu * MenuOf(QMainWindow * window, const QString & title)
{
  for (QAction * action : window->menuBar()->actions())
  {
    // The match is exact, mnemonic included: "File" does not find "&File". The first match
    // decides, and its menu is null if the action has none.
    if (action->text() == title)
    {
      return action->menu();
    }
  }
  return nullptr;
}

} // namespace tarvic::testing
