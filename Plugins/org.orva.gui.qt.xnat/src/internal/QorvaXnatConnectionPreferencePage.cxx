/*
 * Shows a form for the XNAT server, login, proxy and folder settings, checks it, stores it and
 * tries a connection with it. CreateQtControl builds the form and Update fills it from the
 * preferences node and the credential store; from then on edits run the checks, which mark a field
 * and explain the problem beside it. PerformOk writes the form back through Store. TestConnection
 * needs the settings stored before it can connect, so it stores them through m_Undo; PerformCancel
 * then takes them back, while PerformOk drops m_Undo and keeps them.
 */
#include "QorvaXnatConnectionPreferencePage.h"
#include "QorvaFileDialog.h"

#include "QorvaXnatConnectionPreferences.h"
#include "QorvaXnatConnectionUndo.h"
#include "QorvaXnatFailureCause.h"
#include "QorvaXnatLocalPaths.h"
#include "QorvaXnatSessionRegistrar.h"

#include "sylvPlatform.h"
#include "zorbException.h"
#include "zorbXnatAuthenticationException.h"

#include "lumlog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIntValidator>
#include <QRegularExpressionValidator>

using Keys = QorvaXnatConnectionPreferences;

namespace
{

const QString GreenLabel = QStringLiteral("QLabel { color: green; }");
const QString RedLabel = QStringLiteral("QLabel { color: red; }");
// White is set explicitly because a field once turned red keeps that style sheet until another one
// replaces it.
const QString WhiteField = QStringLiteral("QLineEdit { background-color: white; }");
const QString RedField = QStringLiteral("QLineEdit { background-color: red; }");

const QString ServerUserInfoRefused = QStringLiteral(
  "The server address must not hold a user name or password: enter them under \"Username\" and \"Password\".");
const QString UnencryptedRefused = QStringLiteral(
  "This address would send the password unencrypted over the network: use an \"https://\" address, or "
  "switch on \"Allow unencrypted connection\".");
const QString ProxyUserInfoRefused = QStringLiteral(
  "The proxy address must not hold a user name or password: enter them under \"Proxy Username\" and \"Proxy Password\".");
const QString UnencryptedWarning = QStringLiteral(
  "Unencrypted connections are allowed: over \"http://\" anyone on the network can read the password "
  "and take over the session.");
// Shown in two cases: when the page opens without a persistent store, and when Store finds that a
// password could be kept in memory only.
const QString MemoryOnlyStore = QStringLiteral(
  "No credential store is reachable: the passwords are kept for this session only.");

/** Whether the host part of an address ("https://u:p@host/x", "u@proxy:3128") names a user. */
bool HoldsUserInfo(const QString & address)
{
  const int schemeEnd = address.indexOf(QStringLiteral("://"));
  const int hostStart = schemeEnd < 0 ? 0 : schemeEnd + 3;
  int hostEnd = address.size();
  for (const QChar end : { QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#') })
  {
    const int at = address.indexOf(end, hostStart);
    if (at >= 0 && at < hostEnd)
    {
      hostEnd = at;
    }
  }
  return address.mid(hostStart, hostEnd - hostStart).contains(QLatin1Char('@'));
}

/** Why the server address cannot be kept; empty when it can. */
QString ServerAddressProblem(const QString & address, const QString & port, bool allowUnencrypted)
{
  // Checked first, so an address with a user name gets this message even when it is unencrypted as
  // well.
  if (HoldsUserInfo(address))
  {
    return ServerUserInfoRefused;
  }
  // The profile is a throwaway that only answers whether the joined address and port would use
  // plain HTTP to a remote host. Such an address is refused unless unencrypted connections are
  // allowed.
  zorbXnatLoginProfile profile;
  profile.setServerUrl(QorvaXnatConnectionPreferences::ServerUrl(address, port));
  return profile.isPlainHttpToRemoteHost() && !allowUnencrypted ? UnencryptedRefused : QString();
}

// An empty text hides the label, so callers can pass the result of a check directly, with empty
// meaning no problem.
void ShowMessage(QLabel * label, const QString & text)
{
  label->setText(text);
  label->setVisible(!text.isEmpty());
}

/** A folder chosen in a dialog, ended by a separator. Empty when the dialog was cancelled. */
QString ChooseFolder()
{
  // "/data" becomes "/data/", while a root such as "/" already ends in a separator and stays as it
  // is.
  QString folder = QorvaFileDialog::getExistingDirectory(nullptr, QString(), QString(), QFileDialog::ShowDirsOnly);
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
  {
    folder += QLatin1Char('/');
  }
  return folder;
}

/** Port numbers 0 to 65535. QIntValidator lets a number of as many digits as its top be typed
 *  past the top ("65536"), which would then stay in the field; this one refuses it. */
class PortValidator : public QIntValidator
{
public:
  explicit PortValidator(QObject * parent)
    : QIntValidator(0, 65535, parent)
  {
  }

  State validate(QString & input, int & position) const override
  {
    const State state = QIntValidator::validate(input, position);
    bool isNumber = false;
    const int value = input.toInt(&isNumber);
    // The base class calls "65536" Intermediate, as it has no more digits than 65535; being
    // greater than the top, it becomes Invalid here and the keystroke is refused. An empty field
    // is no number, so it stays Intermediate and can still be cleared.
    return state == Intermediate && isNumber && value > top() ? Invalid : state;
  }
};

/** Shows the application's busy cursor while it lives. */
class BusyCursor
{
public:
  // Qt keeps override cursors on a stack, so each one set must be restored exactly once. The
  // destructor does that on every way out of the scope, exceptions included, and copying is
  // deleted because a copy would restore a second time.
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor &) = delete;
  BusyCursor & operator=(const BusyCursor &) = delete;
};

} // namespace

QorvaXnatConnectionPreferencePage::QorvaXnatConnectionPreferencePage() = default;

// Defined here, where QorvaXnatConnectionUndo is a complete type, as destroying the object held by
// m_Undo requires.
QorvaXnatConnectionPreferencePage::~QorvaXnatConnectionPreferencePage() = default;

// The signals are connected before Update fills the form, so check boxes that change while it is
// filled already run their slots. The node has to be fetched before that, since Update reads from
// it.
void QorvaXnatConnectionPreferencePage::CreateQtControl(QWidget * parent)
{
  m_PreferencesNode = Keys::Node();
  m_Control = new QWidget(parent);
  m_Controls.setupUi(m_Control);

  zorbXnatSession * session = QorvaXnatSessionRegistrar::FindRegisteredSession();
  if (session && session->isOpen())
  {
    ShowConnected();
  }

  m_Controls.inXnatPort->setValidator(new PortValidator(m_Control));
  m_Controls.inProxyPort->setValidator(new PortValidator(m_Control));
  m_Controls.inXnatTimeOut->setValidator(new QIntValidator(0, 24 * 3600, m_Control));
  // Demands the scheme and at least two characters after "://", the first neither a space nor a
  // slash. "ftp" is refused while it is typed; "http" is let through as the start of an address.
  m_Controls.inXnatHostAddress->setValidator(
    new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^(https?)://[^ /](\\S)+$")), m_Control));

  connect(m_Controls.xnatTestConnectionButton, &QPushButton::clicked, this,
          &QorvaXnatConnectionPreferencePage::TestConnection);
  connect(m_Controls.inXnatHostAddress, &QLineEdit::editingFinished, this, &QorvaXnatConnectionPreferencePage::UrlChanged);
  connect(m_Controls.inXnatPort, &QLineEdit::editingFinished, this, &QorvaXnatConnectionPreferencePage::CheckAddresses);
  connect(m_Controls.inProxyAddress, &QLineEdit::editingFinished, this, &QorvaXnatConnectionPreferencePage::CheckAddresses);
  connect(m_Controls.inXnatDownloadPath, &QLineEdit::editingFinished, this,
          &QorvaXnatConnectionPreferencePage::DownloadPathChanged);
  connect(m_Controls.inXnatCaCertificates, &QLineEdit::editingFinished, this,
          &QorvaXnatConnectionPreferencePage::CaCertificatesChanged);
  connect(m_Controls.cbUseNetworkProxy, &QCheckBox::toggled, this, &QorvaXnatConnectionPreferencePage::onUseNetworkProxy);
  connect(m_Controls.cbAllowUnencryptedConnection, &QCheckBox::toggled, this,
          &QorvaXnatConnectionPreferencePage::OnAllowUnencryptedConnection);
  connect(m_Controls.btnDownloadPath, &QToolButton::clicked, this,
          &QorvaXnatConnectionPreferencePage::OnDownloadPathButtonClicked);
  connect(m_Controls.btnCaCertificates, &QToolButton::clicked, this,
          &QorvaXnatConnectionPreferencePage::OnCaCertificatesButtonClicked);

  sylv::ICredentialStore * store = sylv::Platform::GetCredentialStore();
  ShowMessage(m_Controls.xnatCredentialStoreLabel, store && store->IsPersistent() ? QString() : MemoryOnlyStore);
  // Set here as well because Update returns early, without touching the group, when there is no
  // preferences node or credential store.
  m_Controls.groupBoxProxySettings->setVisible(m_Controls.cbUseNetworkProxy->isChecked());
  Update();
}

QWidget * QorvaXnatConnectionPreferencePage::GetQtControl() const
{
  return m_Control;
}

// Loads the stored values into the form. A setting that was never stored leaves its field's
// present text alone, because that text is passed as the default.
void QorvaXnatConnectionPreferencePage::Update()
{
  const sylv::IPreferences::Pointer node = m_PreferencesNode.Lock();
  sylv::ICredentialStore * store = sylv::Platform::GetCredentialStore();
  if (!node || !store)
  {
    return;
  }
  const auto fill = [&node](QLineEdit * field, const QString & key) { field->setText(node->Get(key, field->text())); };
  const auto fillSecret = [&node, store](QLineEdit * field, const QString & key) {
    const QString secret = Keys::ReadSecret(*node, *store, key);
    // Null means that no secret was read, and the field keeps its text; a secret that is empty but
    // not null still clears the field.
    if (!secret.isNull())
    {
      field->setText(secret);
    }
  };
  fill(m_Controls.inXnatHostAddress, Keys::ServerAddress);
  fill(m_Controls.inXnatPort, Keys::Port);
  fill(m_Controls.inXnatUsername, Keys::Username);
  fillSecret(m_Controls.inXnatPassword, Keys::Password);
  fill(m_Controls.inXnatDownloadPath, Keys::DownloadPath);
  fill(m_Controls.inXnatCaCertificates, Keys::CaCertificates);
  m_Controls.cbAllowUnencryptedConnection->setChecked(node->GetBool(Keys::AllowUnencryptedConnection, false));
  fill(m_Controls.inXnatTimeOut, Keys::TimeOut);
  m_Controls.cbUseNetworkProxy->setChecked(node->GetBool(Keys::UseNetworkProxy, false));
  fill(m_Controls.inProxyAddress, Keys::ProxyServerAddress);
  fill(m_Controls.inProxyPort, Keys::ProxyPort);
  fill(m_Controls.inProxyUsername, Keys::ProxyUsername);
  fillSecret(m_Controls.inProxyPassword, Keys::ProxyPassword);
  m_Controls.cbUseSilentMode->setChecked(node->GetBool(Keys::SilentMode, false));

  // toggled is sent only when a box changes, so a box that already had the stored state has not
  // run its slot. Both are called directly, and only now, because the second checks the addresses
  // and needs every field filled.
  onUseNetworkProxy(m_Controls.cbUseNetworkProxy->isChecked());
  OnAllowUnencryptedConnection(m_Controls.cbAllowUnencryptedConnection->isChecked());
}

// Returning false keeps the page open. The download folder is checked before anything else can end
// the method, so its message shows even when the store is missing.
bool QorvaXnatConnectionPreferencePage::PerformOk()
{
  sylv::ICredentialStore * store = sylv::Platform::GetCredentialStore();
  const bool downloadPathUsable = CheckDownloadPath();
  if (!store || !downloadPathUsable || !Store(*store))
  {
    return false;
  }
  m_Undo.reset(); // what was tested stays
  return true;
}

// Writes the whole form, or nothing if an address is refused. The store passed in is the
// platform's on OK but m_Undo in a connection test, so password writes and deletions must go
// through this parameter and not through the platform's store directly.
bool QorvaXnatConnectionPreferencePage::Store(sylv::ICredentialStore & store)
{
  const sylv::IPreferences::Pointer node = m_PreferencesNode.Lock();
  if (!node || !CheckAddresses())
  {
    return false;
  }
  bool inMemoryOnly = false;
  // The entries of the connection stored so far: a password the new user or server does not take
  // over is removed, never left behind under the old one.
  const QString replacedPassword = Keys::SecretEntry(*node, Keys::Password);
  const QString replacedProxyPassword = Keys::SecretEntry(*node, Keys::ProxyPassword);
  // After the user and server they belong to, which name their entries.
  const auto putSecret = [&](const QString & key, QLineEdit * field, const QString & replaced) {
    // The write stands on the left of the "||" so that it is carried out for every secret. With
    // the flag first, a password kept in memory only would stop the next one from being written.
    inMemoryOnly = Keys::WriteSecret(*node, store, key, field->text()) == sylv::ICredentialStore::Keeping::InMemoryOnly ||
                   inMemoryOnly;
    // With a changed user the password goes to a new entry and the old one is deleted. With the
    // same user and server both names are equal, and deleting would remove the password just
    // written.
    if (Keys::SecretEntry(*node, key) != replaced)
    {
      store.DeleteSecret(replaced);
    }
  };
  node->Put(Keys::ServerAddress, m_Controls.inXnatHostAddress->text());
  node->Put(Keys::Port, m_Controls.inXnatPort->text());
  node->Put(Keys::Username, m_Controls.inXnatUsername->text());
  putSecret(Keys::Password, m_Controls.inXnatPassword, replacedPassword);
  node->Put(Keys::DownloadPath, m_Controls.inXnatDownloadPath->text());
  node->Put(Keys::CaCertificates, m_Controls.inXnatCaCertificates->text());
  node->PutBool(Keys::AllowUnencryptedConnection, m_Controls.cbAllowUnencryptedConnection->isChecked());
  node->Put(Keys::TimeOut, m_Controls.inXnatTimeOut->text());
  node->PutBool(Keys::UseNetworkProxy, m_Controls.cbUseNetworkProxy->isChecked());
  node->Put(Keys::ProxyServerAddress, m_Controls.inProxyAddress->text());
  node->Put(Keys::ProxyPort, m_Controls.inProxyPort->text());
  node->Put(Keys::ProxyUsername, m_Controls.inProxyUsername->text());
  putSecret(Keys::ProxyPassword, m_Controls.inProxyPassword, replacedProxyPassword);
  node->PutBool(Keys::SilentMode, m_Controls.cbUseSilentMode->isChecked());
  if (inMemoryOnly)
  {
    ShowMessage(m_Controls.xnatCredentialStoreLabel, MemoryOnlyStore);
  }
  // A failed flush is logged but does not make Store fail, as the values have been put into the
  // node by then.
  try
  {
    node->Flush();
  }
  catch (const zorbException & exception)
  {
    LUM_WARN << "The XNAT connection preferences could not be saved: " << exception.message();
  }
  return true;
}

// Without a connection test nothing was stored and there is nothing to restore. Dropping m_Undo
// afterwards keeps a later call from restoring again.
void QorvaXnatConnectionPreferencePage::PerformCancel()
{
  if (m_Undo)
  {
    m_Undo->Restore();
    m_Undo.reset();
  }
}

void QorvaXnatConnectionPreferencePage::onUseNetworkProxy(bool checked)
{
  m_Controls.groupBoxProxySettings->setVisible(checked);
}

void QorvaXnatConnectionPreferencePage::OnAllowUnencryptedConnection(bool allowed)
{
  ShowMessage(m_Controls.xnatUnencryptedWarningLabel, allowed ? UnencryptedWarning : QString());
  CheckAddresses();
}

void QorvaXnatConnectionPreferencePage::UrlChanged()
{
  QLineEdit * field = m_Controls.inXnatHostAddress;
  QString text = field->text();
  while (text.endsWith(QLatin1Char('/')))
  {
    text.chop(1);
  }
  field->setText(text);
  CheckAddresses();
}

// Works out both problems before showing either, so both labels are brought up to date together.
// Store and TestConnection go ahead only when this returns true.
bool QorvaXnatConnectionPreferencePage::CheckAddresses()
{
  const QString serverProblem = ServerAddressProblem(m_Controls.inXnatHostAddress->text(), m_Controls.inXnatPort->text(),
                                                     m_Controls.cbAllowUnencryptedConnection->isChecked());
  const QString proxyProblem = HoldsUserInfo(m_Controls.inProxyAddress->text()) ? ProxyUserInfoRefused : QString();
  ShowMessage(m_Controls.xnatAddressMessageLabel, serverProblem);
  ShowMessage(m_Controls.proxyAddressMessageLabel, proxyProblem);
  const QString address = m_Controls.inXnatHostAddress->text();
  // An address that QUrl cannot parse only colours the field; the result depends on the two
  // problems alone. An empty address is not marked as unparsable, so a form not yet filled in does
  // not start out red.
  const bool invalid = !address.isEmpty() && !QUrl(address, QUrl::TolerantMode).isValid();
  m_Controls.inXnatHostAddress->setStyleSheet(invalid || !serverProblem.isEmpty() ? RedField : WhiteField);
  if (!proxyProblem.isEmpty())
  {
    // A proxy refused while its group is hidden would keep the page from closing unseen.
    m_Controls.cbUseNetworkProxy->setChecked(true);
  }
  return serverProblem.isEmpty() && proxyProblem.isEmpty();
}

void QorvaXnatConnectionPreferencePage::DownloadPathChanged()
{
  QLineEdit * field = m_Controls.inXnatDownloadPath;
  // The mark and message of the last check are cleared first, because CheckDownloadPath turns the
  // field red but never white again. An emptied field therefore ends up unmarked.
  field->setStyleSheet(WhiteField);
  ShowMessage(m_Controls.xnatDownloadPathMessageLabel, QString());
  QString path = field->text();
  if (path.isEmpty())
  {
    return;
  }
  if (!path.endsWith(QLatin1Char('/')))
  {
    path += QLatin1Char('/');
  }
  field->setText(path);
  // Red means refused: a folder that is not there yet is made by the first download that goes
  // there; only one that cannot be made is red, with the reason.
  CheckDownloadPath();
}

// Called after an edit and again by PerformOk, which catches a path that was set without
// editingFinished being sent.
bool QorvaXnatConnectionPreferencePage::CheckDownloadPath()
{
  const QString path = m_Controls.inXnatDownloadPath->text();
  const QString problem = QorvaXnatLocalPaths::DownloadFolderProblem(path);
  ShowMessage(m_Controls.xnatDownloadPathMessageLabel,
              problem.isEmpty()
                ? QString()
                : QStringLiteral("The download folder %1 cannot be made: %2.").arg(QDir::toNativeSeparators(path), problem));
  if (!problem.isEmpty())
  {
    m_Controls.inXnatDownloadPath->setStyleSheet(RedField);
  }
  return problem.isEmpty();
}

void QorvaXnatConnectionPreferencePage::OnDownloadPathButtonClicked()
{
  m_Controls.inXnatDownloadPath->setText(ChooseFolder());
}

// The colour is only a hint: Store keeps the path even when no such file exists. An empty field is
// valid and stays white.
void QorvaXnatConnectionPreferencePage::CaCertificatesChanged()
{
  QLineEdit * field = m_Controls.inXnatCaCertificates;
  field->setStyleSheet(field->text().isEmpty() || QFileInfo(field->text()).isFile() ? WhiteField : RedField);
}

void QorvaXnatConnectionPreferencePage::OnCaCertificatesButtonClicked()
{
  const QString file = QorvaFileDialog::getOpenFileName(nullptr, QStringLiteral("CA Certificates"), QString(),
                                                        QStringLiteral("Certificates (*.pem *.crt);;All files (*)"));
  if (!file.isEmpty())
  {
    m_Controls.inXnatCaCertificates->setText(file);
    // Setting the text from code sends no editingFinished, so the colour has to be updated by
    // hand.
    CaCertificatesChanged();
  }
}

// Gathers all the empty fields into one message instead of stopping at the first, and shows it
// itself, so the caller only has to return.
bool QorvaXnatConnectionPreferencePage::HasEmptyLoginFields()
{
  QString missing;
  if (m_Controls.inXnatHostAddress->text().isEmpty())
  {
    missing += QStringLiteral("Server Address is empty.\n");
  }
  if (m_Controls.inXnatUsername->text().isEmpty())
  {
    missing += QStringLiteral("Username is empty.\n");
  }
  if (m_Controls.inXnatPassword->text().isEmpty())
  {
    missing += QStringLiteral("Password is empty.\n");
  }
  if (missing.isEmpty())
  {
    return false;
  }
  SetTestResult(QStringLiteral("Connecting failed.\n") + missing, false);
  return true;
}

// Goes through the checks, stores the form if a session has to be registered, opens the session,
// reports the outcome and disposes of the session again. A session that is already open is left
// untouched.
void QorvaXnatConnectionPreferencePage::TestConnection()
{
  if (HasEmptyLoginFields())
  {
    return;
  }
  if (!CheckAddresses())
  {
    SetTestResult(QStringLiteral("Connecting failed.\n") + m_Controls.xnatAddressMessageLabel->text(), false);
    return;
  }
  QorvaXnatSessionRegistrar & registrar = QorvaXnatSessionRegistrar::Instance();
  const zorbXnatSession * registered = QorvaXnatSessionRegistrar::FindRegisteredSession();
  if (registered && registered->isOpen())
  {
    // Connected since the page opened: a test would end the session the workbench is using.
    ShowConnected();
    return;
  }
  if (!registered)
  {
    // The session is built from what is stored: the form is stored now, and taken back on Cancel.
    const sylv::IPreferences::Pointer node = m_PreferencesNode.Lock();
    sylv::ICredentialStore * store = sylv::Platform::GetCredentialStore();
    // Only the first test creates the undo. If the form is tested, edited and tested again, Cancel
    // still goes back to the settings from before the first test, not to those of the first test.
    if (node && store && !m_Undo)
    {
      m_Undo = std::make_unique<QorvaXnatConnectionUndo>(node, *store);
    }
    if (m_Undo)
    {
      Store(*m_Undo);
    }
    registrar.RegisterNewSession();
  }

  // The page waits for the server in a local event loop: nothing on it may start a second test.
  m_Control->setEnabled(false);
  {
    const BusyCursor busy;
    try
    {
      registrar.OpenRegisteredSession();
      // Looked up again because the pointer fetched earlier is null when the session was
      // registered by this very call.
      zorbXnatSession * session = QorvaXnatSessionRegistrar::FindRegisteredSession();
      if (session && session->isOpen())
      {
        SetTestResult(QStringLiteral("Connecting successful."), true);
      }
      else
      {
        SetTestResult(QStringLiteral("Connecting failed."), false);
      }
    }
    catch (const zorbXnatAuthenticationException & exception)
    {
      // Handled apart from the general case, so that a refused login is not reported as a wrong
      // server address.
      SetTestResult(QStringLiteral("Connecting failed:\nAuthentication error."), false);
      LUM_INFO << exception.message();
    }
    catch (const zorbException & exception)
    {
      // The actual cause comes last, after the general text.
      SetTestResult(QStringLiteral(
                      "Connecting failed:\nInvalid Server Adress\nPossibly due to missing OpenSSL for HTTPS connections\n") +
                      QorvaXnatFailureCause::Of(exception),
                    false);
      LUM_INFO << exception.message();
    }
    // Reached after success and after either handled failure: the session serves the test only and
    // is not left open for the workbench.
    registrar.DisposeSession();
  }
  m_Control->setEnabled(true);
}

// The button is disabled itself, so enabling m_Control again does not bring it back.
void QorvaXnatConnectionPreferencePage::ShowConnected()
{
  SetTestResult(QStringLiteral("Already connected."), true);
  m_Controls.xnatTestConnectionButton->setEnabled(false);
}

void QorvaXnatConnectionPreferencePage::SetTestResult(const QString & text, bool success)
{
  m_Controls.xnatTestConnectionLabel->setStyleSheet(success ? GreenLabel : RedLabel);
  m_Controls.xnatTestConnectionLabel->setText(text);
}
