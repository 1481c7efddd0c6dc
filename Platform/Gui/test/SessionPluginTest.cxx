// The platform as a plug-in of an archive client uses it: its skeleton read by the framework, a
// session service published through its module context and followed by a tracker, the
// preferences dialog opened at its page from a view, the password kept in the credential store
// (a real Secret Service here) and never in the preference file.
#include "QorvaPreferencesDialog.h"
#include "nubModule.h"
#include "nubModuleContext.h"
#include "nubModuleRegistry.h"
#include "orvaDialogRecorder.h"
#include "orvaViewTesting.h"
#include "sylvExtensionType.h"
#include "sylvIPreferencesService.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvPlatform.h"
#include "sylvPreferencePageRegistry.h"
#include "sylvSecretServiceCredentialStore.h"
#include "sylvShell.h"
#include "sylvViewRegistry.h"
#include "tarvicWorkbenchTesting.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include <stdexcept>

using tarvic::testing::DialogRecorder;
using tarvic::testing::FrameworkRun;

namespace
{

const QString Fixture = QStringLiteral("org.tarvic.fixture.session");
const QString ViewId = QStringLiteral("org.tarvic.fixture.session.view");
const QString PageId = QStringLiteral("org.tarvic.fixture.session.ConnectionPage");
const QString SessionId = QStringLiteral("org.tarvic.fixture.services.Session");
const QString Server = QStringLiteral("https://archive.example.org");
const QString Password = QStringLiteral("open sesame 42"); // the one the fixture's session accepts

QStringList SessionPlugins()
{
  return tarvic::testing::ViewPlugins({}) << tarvic::testing::PluginLibrary(TARVIC_GUI_FIXTURE_DIR, Fixture);
}

nub::ModuleContext * FixtureModuleContext()
{
  nub::Module * module = nub::ModuleRegistry::GetModule(QStringLiteral("org_tarvic_fixture_session"));
  return module ? module->GetModuleContext() : nullptr;
}

QByteArray ReadAll(const QString & path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SessionPlugin, IsReadByTheFrameworkWithItsMetadataManifestClassesAndKeywords)
{
  FrameworkRun run(SessionPlugins());
  const QSharedPointer<zorbPlugin> plugin = run.Framework().getPlugin(Fixture);
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->getState(), zorbPlugin::ACTIVE);
  EXPECT_EQ(plugin->getMetaData().value("IID").toString(), "org_tarvic_fixture_sessioninterface");
  EXPECT_EQ(plugin->getMetaData().value("className").toString(), "org_tarvic_fixture_sessioninterface_Activator");
  EXPECT_EQ(plugin->getHeaders().value("Plugin-Vendor"), "Brantel, Lumarch");
  EXPECT_EQ(plugin->getHeaders().value("Plugin-ContactAddress"), "https://tarvic.example.org/fixtures");
  EXPECT_EQ(plugin->getRequiredPlugins(), (QStringList{ "org.orva.gui.qt.common", "org.orva.gui.qt.datamanager" }));
  EXPECT_EQ(run.Log().Count("fixture session module: org_tarvic_fixture_session"), 1);
  ASSERT_NE(FixtureModuleContext(), nullptr);

  for (const QString & name : tarvic::testing::NamedClasses(*plugin))
  {
    QObject * object = sylv::ExtensionType::create(name);
    EXPECT_NE(object, nullptr) << name.toStdString();
    sylv::ExtensionType::destroy(sylv::ExtensionType::type(name), object);
  }

  const sylv::ViewRegistry views(sylv::Platform::GetExtensionRegistry(), {});
  const sylv::IViewDescriptor::Pointer view = views.Find(ViewId);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->GetDescription(), "Connects to the fixture's session");
  EXPECT_EQ(view->GetKeywordReferences(), QStringList{ "org.tarvic.fixture.session.ViewKeyword" });
  EXPECT_EQ(view->GetKeywords(), (QStringList{ "Archive", "Data Source", "Import" }));
  const sylv::PreferencePageRegistry pages(sylv::Platform::GetExtensionRegistry());
  EXPECT_EQ(pages.Find(PageId).name, "Fixture Connection");
  EXPECT_EQ(pages.Find(PageId).keywords, QStringList{ "session server password" });
}

TEST(SessionPlugin, AFailedConnectOpensThePreferencesAtThePageWhoseOkKeepsThePasswordInTheStoreOnly)
{
  FrameworkRun run(SessionPlugins());
  tarvic::testing::DataManagerAdvisor advisor;
  DialogRecorder dialogs;
  tarvic::testing::RunWorkbench(advisor, [&](sylv::IWorkbench * workbench) {
    sylv::Platform::GetPreferencesService()->GetSystemPreferences()->Node(ViewId)->Put("Server Address", Server);
    sylv::IWorkbenchWindow::Pointer window = workbench->GetActiveWorkbenchWindow();
    ASSERT_TRUE(window->GetActivePage()->ShowView(ViewId));
    auto * connect = window->GetShell()->GetControl()->findChild<QPushButton *>("connect");
    ASSERT_TRUE(connect);

    // Nothing registered: the registry's lookup fails.
    nub::ModuleContext * context = FixtureModuleContext();
    EXPECT_FALSE(context->GetServiceReference(SessionId));
    EXPECT_THROW(context->GetService(context->GetServiceReference(SessionId)), std::invalid_argument);

    // No password yet: opening fails, the session goes, a box says so and the preferences dialog
    // opens at the connection page, where OK stores the password.
    dialogs.Answer(QMessageBox::Ok);
    dialogs.Answer([](QDialog & dialog) {
      auto * preferences = qobject_cast<QorvaPreferencesDialog *>(&dialog);
      EXPECT_TRUE(preferences);
      EXPECT_EQ(preferences ? preferences->GetSelectedPageId() : QString(), PageId);
      auto * password = dialog.findChild<QLineEdit *>("inPassword");
      EXPECT_TRUE(password && dialog.findChild<QLineEdit *>("inServerAddress")->text() == Server);
      EXPECT_TRUE(dialog.findChild<QLabel *>("storeLine")->isHidden()); // the store is the Secret Service
      if (password)
      {
        password->setText(Password);
      }
      dialog.accept();
      return dialog.result();
    });
    connect->click();
    ASSERT_EQ(dialogs.Dialogs().size(), 2);
    EXPECT_EQ(dialogs.Dialogs()[0].text, "Connecting failed.");
    EXPECT_EQ(dialogs.Dialogs()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(dialogs.Dialogs()[0].parent, connect);
    EXPECT_EQ(dialogs.Dialogs()[1].className, "QorvaPreferencesDialog");
    EXPECT_EQ(run.Log().Count("Authentication failed for https://archive.example.org"), 1);
    EXPECT_FALSE(context->GetServiceReference(SessionId)); // disposed of: the tracker heard it go
    EXPECT_EQ(run.Log().Count("fixture session about to close: https://archive.example.org"), 1);
    EXPECT_EQ(run.Log().Count(
                "fixture session preferences changed: server=https://archive.example.org, password in node: no"),
              1);

    // The password is in the Secret Service, read there by its own tool, and in no file.
    auto * store = dynamic_cast<sylv::SecretServiceCredentialStore *>(sylv::Platform::GetCredentialStore());
    ASSERT_TRUE(store) << "run through with-secret-service.sh (ctest does)";
    const QString entry = "/" + ViewId + "/Password";
    EXPECT_EQ(store->ReadSecret(entry), Password);
    QProcess lookup;
    lookup.start("secret-tool", { "lookup", "server", store->GetService(), "user", entry });
    ASSERT_TRUE(lookup.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(lookup.readAllStandardOutput()).trimmed(), Password);
    const QByteArray file = ReadAll(run.Home() + "/preferences.xml");
    EXPECT_TRUE(file.contains("archive.example.org"));
    EXPECT_FALSE(file.contains(Password.toUtf8()));

    // Connect: the tracker sees the session open. Disconnect: it hears the closing twice, from the
    // session itself and from the unregistration.
    connect->click();
    EXPECT_EQ(run.Log().Count("fixture session opened: https://archive.example.org"), 1);
    EXPECT_TRUE(context->GetServiceReference(SessionId));
    connect->click();
    EXPECT_EQ(run.Log().Count("fixture session about to close: https://archive.example.org"), 1 + 2);
    EXPECT_FALSE(context->GetServiceReference(SessionId));
    EXPECT_EQ(dialogs.Dialogs().size(), 2);
  });
  EXPECT_EQ(run.Log().Count(Password), 0);
}

} // namespace
