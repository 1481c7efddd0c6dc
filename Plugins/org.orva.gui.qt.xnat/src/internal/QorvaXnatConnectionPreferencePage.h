#ifndef QorvaXnatConnectionPreferencePage_h
#define QorvaXnatConnectionPreferencePage_h

#include "ui_QorvaXnatConnectionPreferencePageControls.h"

#include "sylvICredentialStore.h"
#include "sylvIPreferencePage.h"
#include "sylvIPreferences.h"
#include "sylvWeakPointer.h"

#include <memory>

class QorvaXnatConnectionUndo;

/** The preference page "Xnat Connection": the XNAT server, the user and password, the download
 *  folder, the HTTP proxy and silent mode, kept in the node "org.orva.views.xnat.treebrowser"
 *  under the texts of their labels, the two passwords in the credential store only. It checks
 *  addresses and folders as they are typed and tests the connection with the form's values.
 *
 *  OK is refused, with a message beside the field, for a server or proxy address that holds a
 *  user name or password, for a plain "http://" address of another machine unless "Allow
 *  unencrypted connection" is on (the page warns while it is), and for a download path where no
 *  folder can be made. A password whose user or server is changed is stored for the new one, and
 *  the item of the one replaced is removed from the credential store. When no credential store is
 *  reachable, a line says that the passwords are kept for this session only.
 *
 *  A connection test stores the form (the session is built from what is stored); Cancel then puts
 *  back what was stored when the page opened, passwords included, and OK keeps what was tested. */
class QorvaXnatConnectionPreferencePage : public QObject, public sylv::IQtPreferencePage
{
  Q_OBJECT
  Q_INTERFACES(sylv::IQtPreferencePage)

public:
  QorvaXnatConnectionPreferencePage();
  ~QorvaXnatConnectionPreferencePage() override;

  void CreateQtControl(QWidget * parent) override;
  QWidget * GetQtControl() const override;
  /** Stores every field (false, storing nothing, when the node has gone or an address is refused). */
  bool PerformOk() override;
  /** Takes back what connection tests stored. */
  void PerformCancel() override;
  /** Fills the fields from the node; a field whose key is absent keeps its text, a check box is
   *  unchecked. */
  void Update() override;

protected slots:
  /** Strips trailing "/" from the server address and marks it red when it is no valid URL or is
   *  refused. */
  virtual void UrlChanged();
  /** Ends the download path with "/" and marks it red when it names no existing folder. */
  virtual void DownloadPathChanged();
  void OnDownloadPathButtonClicked();
  /** Stores the form, then builds, opens and always disposes of a session, and says how it went.
   *  A session that is open already is left alone ("Already connected."). */
  virtual void TestConnection();
  virtual void onUseNetworkProxy(bool checked);
  void CaCertificatesChanged();
  void OnCaCertificatesButtonClicked();
  void OnAllowUnencryptedConnection(bool allowed);

protected:
  /** Says in the test label which of server address, user and password are empty; true then. */
  virtual bool HasEmptyLoginFields();

private:
  /** Stores every field, the passwords into `store`; false, storing nothing, when the node has
   *  gone or an address is refused. */
  bool Store(sylv::ICredentialStore & store);
  /** Shows what is wrong with the server and proxy addresses beside them; true when neither is
   *  refused. */
  bool CheckAddresses();
  /** Says beside the download path when it names no folder and none can be made there; true when
   *  it is usable (a missing folder is made when a download first goes there). */
  bool CheckDownloadPath();
  void SetTestResult(const QString & text, bool success);
  /** "Already connected." in green, and no test: it would end the open session. */
  void ShowConnected();

  Ui::QorvaXnatConnectionPreferencePageControls m_Controls;
  QWidget * m_Control = nullptr;
  sylv::WeakPointer<sylv::IPreferences> m_PreferencesNode;
  std::unique_ptr<QorvaXnatConnectionUndo> m_Undo; // what the tests stored, to take back on Cancel
};

#endif
