#include "XnatPluginTesting.h"

#include "QorvaXnatLocalPaths.h"
#include "orvaDataNode.h"
#include "orvaScreenshotTesting.h"
#include "sylvPlatform.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace xnatplugintest
{

void SetPreference(const QString & key, const QString & value)
{
  const sylv::IPreferences::Pointer node = QorvaXnatConnectionPreferences::Node();
  node->Put(key, value);
  node->Flush(); // tells the view
}

std::string Origin(const orva::DataNode * node)
{
  std::string origin;
  node->GetStringProperty("xnat.url", origin);
  return origin;
}

int CountRequests(const tarvic::testing::XnatTestScope & scope, const QString & method, const QString & path)
{
  int count = 0;
  for (const tarvic::testing::XnatLoggedRequest & request : scope.RequestLog())
  {
    count += request.method == method && request.path == path ? 1 : 0;
  }
  return count;
}

QStringList Requests(const tarvic::testing::XnatTestScope & scope, const QString & method)
{
  QStringList requests;
  for (const tarvic::testing::XnatLoggedRequest & request : scope.RequestLog())
  {
    if (method.isEmpty() || request.method == method)
    {
      requests << request.method + ' ' + request.path;
    }
  }
  return requests;
}

QByteArray ReadFile(const QString & path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FolderEntries(const QString & folder)
{
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList FilesBelow(const QString & folder)
{
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    files << QDir(folder).relativeFilePath(it.next());
  }
  files.sort();
  return files;
}

using Keys = QorvaXnatConnectionPreferences;

QString ServerFolder(const QString & downloadFolder, const tarvic::testing::XnatTestScope & scope)
{
  const QorvaXnatLocalPath folder = QorvaXnatLocalPaths::ServerFolder(downloadFolder + "/", QUrl(scope.Url()));
  EXPECT_FALSE(folder.IsRefused()) << folder.refusal.toStdString();
  return folder.path;
}

void StoreConnection(const tarvic::testing::XnatTestScope & scope, const QString & password)
{
  const sylv::IPreferences::Pointer node = ConnectionNode();
  node->Put(Keys::ServerAddress, scope.Url());
  node->Put(Keys::Username, tarvic::testing::XnatTestScope::User());
  Keys::WriteSecret(*node, *sylv::Platform::GetCredentialStore(), Keys::Password, password);
}

ConnectionPage::ConnectionPage()
{
  m_Dialog.SetSelectedPage(PageId);
}

QLineEdit * ConnectionPage::Field(const char * name) const
{
  auto * field = m_Dialog.findChild<QLineEdit *>(QString::fromLatin1(name));
  EXPECT_TRUE(field) << name;
  return field;
}

QLabel * ConnectionPage::Label(const char * name) const
{
  auto * label = m_Dialog.findChild<QLabel *>(QString::fromLatin1(name));
  EXPECT_TRUE(label) << name;
  return label;
}

QCheckBox * ConnectionPage::CheckBox(const char * name) const
{
  auto * box = m_Dialog.findChild<QCheckBox *>(QString::fromLatin1(name));
  EXPECT_TRUE(box) << name;
  return box;
}

QPushButton * ConnectionPage::TestButton() const
{
  return m_Dialog.findChild<QPushButton *>(QStringLiteral("xnatTestConnectionButton"));
}

QString ConnectionPage::TestResult() const
{
  return Label("xnatTestConnectionLabel")->text();
}

bool ConnectionPage::TestResultIsGreen() const
{
  return Label("xnatTestConnectionLabel")->styleSheet() == QStringLiteral("QLabel { color: green; }");
}

void ConnectionPage::Type(const char * field, const QString & text)
{
  QLineEdit * edit = Field(field);
  edit->clear();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}

bool ConnectionPage::PressOk()
{
  m_Dialog.setResult(QDialog::Rejected);
  m_Dialog.accept();
  return m_Dialog.result() == QDialog::Accepted;
}

void ConnectionPage::Screenshot(const QString & name)
{
  if (qEnvironmentVariableIsEmpty("TARVIC_SCREENSHOT_DIR"))
  {
    return;
  }
  m_Dialog.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_Dialog));
  tarvic::testing::SaveScreenshot(&m_Dialog, name);
  // Hidden again, so that a Return typed later finishes a field without pressing a button.
  m_Dialog.hide();
}

} // namespace xnatplugintest
