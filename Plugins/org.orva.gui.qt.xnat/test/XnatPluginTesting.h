#ifndef XnatPluginTesting_h
#define XnatPluginTesting_h

// What the XNAT plug-in's tests share: the plug-ins of a workbench with it, its preferences node,
// and its connection page in the preferences dialog.

#include "ForgetTheLastHttpCode.h"
#include "QorvaPreferencesDialog.h"
#include "QorvaXnatConnectionPreferences.h"
#include "orvaViewTesting.h"
#include "tarvicXnatTestServer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace orva
{
class DataNode;
}

namespace xnatplugintest
{

const QString PageId = QStringLiteral("org.orva.gui.qt.application.XnatConnectionPreferencePage");

inline QStringList XnatPlugins()
{
  return tarvic::testing::ViewPlugins({ QStringLiteral("org.orva.gui.qt.xnat") });
}

inline sylv::IPreferences::Pointer ConnectionNode()
{
  return QorvaXnatConnectionPreferences::Node();
}

using orva::testing::ForgetTheLastHttpCode;

/** Stores a value under the connection node and flushes it, which tells the view. */
void SetPreference(const QString & key, const QString & value);

/** The server URL a node was marked with when it came from XNAT; empty when none. */
std::string Origin(const orva::DataNode * node);

/** How many requests of that method and path the scope's server log holds. */
int CountRequests(const tarvic::testing::XnatTestScope & scope, const QString & method, const QString & path);

/** The requests of the scope's server log as "<method> <path>", in order; with a method, only
 *  those of that method. */
QStringList Requests(const tarvic::testing::XnatTestScope & scope, const QString & method = QString());

/** A file's bytes; empty when it cannot be read. */
QByteArray ReadFile(const QString & path);

/** Everything in a folder, hidden entries included, by name. */
QStringList FolderEntries(const QString & folder);

/** Every file below a folder, hidden ones included, relative to it, sorted. */
QStringList FilesBelow(const QString & folder);

/** The folder of the scope's server below a download folder (ending with "/"), where its files
 *  land. */
QString ServerFolder(const QString & downloadFolder, const tarvic::testing::XnatTestScope & scope);

/** Stores a connection to a scope of the stand-in server in the preferences, as the page would
 *  (the password in the credential store). */
void StoreConnection(const tarvic::testing::XnatTestScope & scope, const QString & password);

/** The preferences dialog opened at the XNAT page (not shown), with the page's widgets by name. */
class ConnectionPage
{
public:
  ConnectionPage();

  QorvaPreferencesDialog & Dialog() { return m_Dialog; }
  QLineEdit * Field(const char * name) const;
  QLabel * Label(const char * name) const;
  QCheckBox * CheckBox(const char * name) const;
  QPushButton * TestButton() const;
  /** The test label's text and whether it is green. */
  QString TestResult() const;
  bool TestResultIsGreen() const;
  /** Types `text` into a field and presses Return, as a user finishing the field does. */
  void Type(const char * field, const QString & text);
  /** Presses OK; whether the dialog closed (a refused page keeps it open). */
  bool PressOk();
  /** When TARVIC_SCREENSHOT_DIR is set: shows the dialog, waits until it is on the screen, saves
   *  its picture as <name>.png there and hides it again. */
  void Screenshot(const QString & name);

private:
  QorvaPreferencesDialog m_Dialog;
};

} // namespace xnatplugintest

#endif
