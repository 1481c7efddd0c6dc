#include "QorvaXnatTreeBrowserView.h"
#include "ui_QorvaXnatTreeBrowserViewControls.h"

#include "QorvaXnatConnectionPreferences.h"
#include "QorvaXnatDownloader.h"
#include "QorvaXnatFailureCause.h"
#include "QorvaXnatLocalPaths.h"
#include "QorvaXnatSessionRegistrar.h"
#include "QorvaXnatTreeGuard.h"
#include "QorvaXnatUploader.h"
#include "org_orva_gui_qt_xnatinterface_Activator.h"

#include "QorvaHttpStatusCodeHandler.h"
#include "QorvaMessageBox.h"
#include "QorvaPreferencesDialog.h"
#include "QorvaXnatTreeModel.h"
#include "lumlog.h"
#include "orvaXnatSessionTracker.h"
#include "sylvIWorkbench.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvPlatformUI.h"
#include "zorbException.h"
#include "zorbRuntimeException.h"
#include "zorbXnatAuthenticationException.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatExperiment.h"
#include "zorbXnatFile.h"
#include "zorbXnatProject.h"
#include "zorbXnatResource.h"
#include "zorbXnatResourceFolder.h"
#include "zorbXnatScan.h"
#include "zorbXnatSession.h"
#include "zorbXnatSubject.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QMenu>
#include <QTimer>

#include <functional>

const QString QorvaXnatTreeBrowserView::ViewId = QStringLiteral("org.orva.views.xnat.treebrowser");

namespace
{
const QString ConnectIcon = QStringLiteral(":/xnat-plugin/xnat-connect.png");
const QString DisconnectIcon = QStringLiteral(":/xnat-plugin/xnat-disconnect.png");
const QString PreferencePageId = QStringLiteral("org.orva.gui.qt.application.XnatConnectionPreferencePage");

/** Runs `then` once, from the event loop, when the widget hides or goes. */
class WhenHidden : public QObject
{
public:
  static const QString Name;

  WhenHidden(QWidget * widget, QObject * context, std::function<void()> then)
    : QObject(widget)
    , m_Context(context)
    , m_Then(std::move(then))
  {
    setObjectName(Name);
    widget->installEventFilter(this);
  }
  ~WhenHidden() override { Fire(); }

protected:
  bool eventFilter(QObject *, QEvent * event) override
  {
    if (event->type() == QEvent::Hide)
    {
      Fire();
      deleteLater();
    }
    return false;
  }

private:
  void Fire()
  {
    if (m_Then && m_Context)
    {
      QMetaObject::invokeMethod(m_Context.data(), m_Then, Qt::QueuedConnection);
    }
    m_Then = nullptr;
  }

  QPointer<QObject> m_Context;
  std::function<void()> m_Then;
};

const QString WhenHidden::Name = QStringLiteral("xnatAfterThisHides");
} // namespace

QorvaXnatTreeBrowserView::QorvaXnatTreeBrowserView()
  : m_Controls(new Ui::QorvaXnatTreeBrowserViewControls)
  , m_TreeModel(new QorvaXnatTreeModel)
{
  const sylv::IPreferences::Pointer preferences = QorvaXnatConnectionPreferences::Node();
  m_DownloadPath = QorvaXnatLocalPaths::DownloadFolder(
    preferences ? preferences->Get(QorvaXnatConnectionPreferences::DownloadPath, QString()) : QString(),
    orva::org_orva_gui_qt_xnatinterface_Activator::GetPluginContext());
  // A silent mode chosen in an earlier run holds from the start.
  m_SilentMode = preferences && preferences->GetBool(QorvaXnatConnectionPreferences::SilentMode, false);
}

QorvaXnatTreeBrowserView::~QorvaXnatTreeBrowserView()
{
  if (m_SessionTracker)
  {
    // Ending the tracking announces the session's closing; the view no longer listens.
    disconnect(m_SessionTracker, nullptr, this, nullptr);
    delete m_SessionTracker;
  }
  if (m_Waiting > 0)
  {
    QApplication::restoreOverrideCursor();
  }
  delete m_TreeModel;
}

void QorvaXnatTreeBrowserView::SetFocus() {}

void QorvaXnatTreeBrowserView::CreateViewControls(QWidget * parent)
{
  m_Controls->setupUi(parent);
  m_Controls->treeView->setModel(m_TreeModel);
  m_Controls->treeView->header()->hide();
  m_Controls->treeView->setSelectionMode(QAbstractItemView::SingleSelection);
  m_Controls->treeView->setAcceptDrops(true);
  m_Controls->treeView->setDropIndicatorShown(true);
  m_Controls->treeView->setContextMenuPolicy(Qt::CustomContextMenu);

  m_Controls->groupBox->hide();
  m_Controls->btnCancelTransfer->hide(); // offered by downloads only
  m_Controls->statusLabel->hide();
  m_Controls->wgtExperimentInfo->hide();
  m_Controls->wgtSubjectInfo->hide();
  m_Controls->wgtProjectInfo->hide();

  m_SessionTracker = new orva::XnatSessionTracker(orva::org_orva_gui_qt_xnatinterface_Activator::GetXnatModuleContext());
  m_ContextMenu = new QMenu(m_Controls->treeView);

  connect(m_Controls->treeView, &QTreeView::clicked, this, &QorvaXnatTreeBrowserView::itemSelected);
  connect(m_Controls->treeView, &QTreeView::customContextMenuRequested, this,
          &QorvaXnatTreeBrowserView::OnContextMenuRequested);
  connect(m_SessionTracker, &orva::XnatSessionTracker::AboutToBeClosed, this, &QorvaXnatTreeBrowserView::CleanTreeModel);
  connect(m_SessionTracker, &orva::XnatSessionTracker::Opened, this, &QorvaXnatTreeBrowserView::UpdateSession);

  m_SessionTracker->Open();

  connect(m_Controls->treeView, &QTreeView::doubleClicked, this, &QorvaXnatTreeBrowserView::OnActivatedNode);
  connect(m_Controls->treeView, &QTreeView::clicked, this, &QorvaXnatTreeBrowserView::OnXnatNodeSelected);
  // The buttons follow the current row however it became current: a click of any button, the
  // keyboard, or the view itself.
  connect(m_Controls->treeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex & current) { FollowCurrentRow(current); });
  connect(m_TreeModel, &QorvaXnatTreeModel::ResourceDropped, this, &QorvaXnatTreeBrowserView::QueueDroppedUpload);
  connect(m_Controls->btnXnatConnect, &QPushButton::clicked, this, &QorvaXnatTreeBrowserView::ToggleConnection);
  connect(m_Controls->btnXnatUpload, &QPushButton::clicked, this, &QorvaXnatTreeBrowserView::OnUploadFromDataStorage);
  connect(m_Controls->btnXnatDownload, &QPushButton::clicked, this, &QorvaXnatTreeBrowserView::OnDownloadSelectedXnatFile);
  connect(m_Controls->btnCreateXnatFolder, &QPushButton::clicked, this, &QorvaXnatTreeBrowserView::OnCreateResourceFolder);
  connect(m_Controls->searchField, &QLineEdit::textChanged, this, &QorvaXnatTreeBrowserView::search);

  // A row whose fetch failed is closed again, and tried again when the user opens it anew.
  connect(m_Controls->treeView, &QTreeView::collapsed, m_TreeModel, &QorvaXnatTreeModel::ForgetFailedFetch);
  // A listing that failed says so under the tree, as a transfer does, and its row closes.
  connect(m_TreeModel, &QorvaXnatTreeModel::Error, this,
          [this](const QModelIndex &, const QString & failure) { ShowStatus(failure); });
  connect(m_TreeModel, &QorvaXnatTreeModel::Error, this, &QorvaXnatTreeBrowserView::CloseFailedRow);

  // A fetch of the tree waits like the view's own calls; it runs inside the tree view's layout,
  // which must end before a time-out that came meanwhile deletes the rows.
  connect(m_TreeModel, &QorvaXnatTreeModel::WaitingChanged, this,
          [this](bool waiting) { waiting ? BeginWaiting() : EndWaiting(false); });

  // While a call waits the view must stay: its dock refuses to close.
  for (QWidget * widget = parent; widget; widget = widget->parentWidget())
  {
    if (auto * dock = qobject_cast<QDockWidget *>(widget))
    {
      m_Dock = dock;
      dock->installEventFilter(this);
      break;
    }
  }
}

bool QorvaXnatTreeBrowserView::eventFilter(QObject * watched, QEvent * event)
{
  if (watched == m_Dock && event->type() == QEvent::Close && m_Waiting > 0)
  {
    event->ignore();
    return true;
  }
  return QorvaAbstractView::eventFilter(watched, event);
}

// Waiting calls --------------------------------------------------------------------------------

void QorvaXnatTreeBrowserView::BeginWaiting()
{
  if (m_Waiting++ > 0)
  {
    return;
  }
  m_FocusBeforeWaiting = QApplication::focusWidget();
  m_DisabledWhileWaiting.clear();
  // The search field stays: keys typed while a call waits are kept, and searched for after it.
  const QList<QWidget *> controls = { m_Controls->btnXnatConnect,  m_Controls->btnXnatUpload,
                                      m_Controls->btnXnatDownload, m_Controls->btnCreateXnatFolder,
                                      m_Controls->searchModeBox,   m_Controls->treeView };
  for (QWidget * control : controls)
  {
    if (control->isEnabled())
    {
      control->setEnabled(false);
      m_DisabledWhileWaiting << control;
    }
  }
  // A menu opened before the wait stays open: its entries would start nothing now.
  for (QAction * entry : m_ContextMenu->actions())
  {
    entry->setEnabled(false);
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QorvaXnatTreeBrowserView::EndWaiting(bool handleTimeOutNow)
{
  if (m_Waiting == 0 || --m_Waiting > 0)
  {
    return;
  }
  for (const QPointer<QWidget> & control : qAsConst(m_DisabledWhileWaiting))
  {
    if (control)
    {
      control->setEnabled(true);
    }
  }
  m_DisabledWhileWaiting.clear();
  for (QAction * entry : m_ContextMenu->actions())
  {
    entry->setEnabled(true);
  }
  if (m_FocusBeforeWaiting && m_FocusBeforeWaiting->isEnabled())
  {
    m_FocusBeforeWaiting->setFocus();
  }
  QApplication::restoreOverrideCursor();
  // The progress box shows what a waiting call transfers.
  m_Controls->groupBox->hide();
  if (m_CurrentRowChangedWhileWaiting)
  {
    m_CurrentRowChangedWhileWaiting = false;
    FollowCurrentRow(m_Controls->treeView->currentIndex());
  }
  if (m_TimedOutWhileWaiting && handleTimeOutNow)
  {
    HandleTimeOutAfterWaiting();
  }
  else if (m_TimedOutWhileWaiting)
  {
    // Once the code that waited has returned to the event loop: closing deletes the tree that it
    // may still be walking (the tree view's layout that asked the model for a fetch).
    QMetaObject::invokeMethod(this, &QorvaXnatTreeBrowserView::HandleTimeOutAfterWaiting, Qt::QueuedConnection);
  }
  if (m_LostSession)
  {
    // After the caller has said how its call ended.
    QMetaObject::invokeMethod(this, &QorvaXnatTreeBrowserView::HandleLostSession, Qt::QueuedConnection);
  }
  RunPendingSearch();
}

void QorvaXnatTreeBrowserView::HandleTimeOutAfterWaiting()
{
  if (m_Waiting > 0 || !m_TimedOutWhileWaiting)
  {
    return; // another call waits: its end handles it
  }
  zorbXnatSession * session = m_TimedOutWhileWaiting;
  m_TimedOutWhileWaiting = nullptr;
  if (!session->isOpen())
  {
    return; // it ended otherwise meanwhile, and that is said
  }
  HandleTimeOut(session);
}

void QorvaXnatTreeBrowserView::HandleLostSession()
{
  if (m_Waiting > 0 || !m_LostSession)
  {
    return; // the end of the wait asks again
  }
  const QPointer<zorbXnatSession> session = m_LostSession;
  m_LostSession = nullptr;
  if (session->isOpen())
  {
    return; // connected again meanwhile
  }
  ShowConnected(false);
  ResetControls();
  ShowStatus(tr("The XNAT session has ended: the server no longer accepts it (it may have been restarted, or the "
                "session ran out there). Press Connect to log in again."));
}

void QorvaXnatTreeBrowserView::CloseFailedRow(const QModelIndex & index)
{
  // The fetch ran inside the tree view's layout: the row is closed once that has ended.
  const QPersistentModelIndex row(index);
  QMetaObject::invokeMethod(
    this,
    [this, row] {
      if (row.isValid() && !m_TreeModel->FetchFailure(row).isEmpty())
      {
        m_Controls->treeView->collapse(row);
      }
    },
    Qt::QueuedConnection);
}

// Connecting -----------------------------------------------------------------------------------

void QorvaXnatTreeBrowserView::ToggleConnection()
{
  if (m_Waiting > 0)
  {
    return;
  }
  QorvaXnatSessionRegistrar & registrar = QorvaXnatSessionRegistrar::Instance();
  zorbXnatSession * session = QorvaXnatSessionRegistrar::FindRegisteredSession();
  if (session && session->isOpen())
  {
    {
      WaitingCall waiting(this);
      registrar.DisposeSession();
    }
    ShowConnected(false);
    ResetControls();
    ShowStatus(QString());
    return;
  }

  // A failed connect says why and opens the connection page; confirmed with OK, the corrected
  // settings are tried at once.
  while (!Connect())
  {
    if (!ShowConnectionPreferences())
    {
      return;
    }
    if (const zorbXnatSession * stale = QorvaXnatSessionRegistrar::FindRegisteredSession(); stale && !stale->isOpen())
    {
      registrar.DisposeSession(); // built from the settings before the change
    }
  }
  ShowStatus(QString());
  ShowConnected(true);
  m_Controls->searchField->setEnabled(true);
  m_Controls->searchModeBox->setEnabled(true);
}

bool QorvaXnatTreeBrowserView::Connect()
{
  QorvaXnatSessionRegistrar & registrar = QorvaXnatSessionRegistrar::Instance();
  if (!QorvaXnatSessionRegistrar::FindRegisteredSession())
  {
    registrar.RegisterNewSession();
  }
  if (!QorvaXnatSessionRegistrar::FindRegisteredSession())
  {
    ShowStatus(tr("Connecting failed: no XNAT session could be made from the connection settings."));
    return false;
  }
  try
  {
    WaitingCall waiting(this);
    registrar.OpenRegisteredSession();
    return true;
  }
  catch (const zorbXnatAuthenticationException & exception)
  {
    LUM_INFO << exception.message();
    ShowStatus(tr("Connecting failed: the server refused the user name or password."));
  }
  catch (const zorbException & exception)
  {
    // Any failure of the XNAT library: the session goes, and the next press builds one from the
    // (corrected) preferences.
    LUM_INFO << exception.message();
    ShowStatus(tr("Connecting failed: %1").arg(QorvaXnatFailureCause::Of(exception)));
  }
  catch (const std::exception & exception)
  {
    ShowStatus(tr("Connecting failed: %1").arg(QString::fromLocal8Bit(exception.what())));
    return false; // the session stays registered and closed
  }
  registrar.DisposeSession();
  return false;
}

void QorvaXnatTreeBrowserView::ShowStatus(const QString & text)
{
  m_Controls->statusLabel->setText(text);
  m_Controls->statusLabel->setVisible(!text.isEmpty());
}

void QorvaXnatTreeBrowserView::ShowFailure(const zorbException & failure, const QString & failed)
{
  ShowStatus(QorvaXnatFailureCause::After(failed, failure));
  QorvaHttpStatusCodeHandler::HandleErrorMessage(failure, failed);
}

void QorvaXnatTreeBrowserView::ShowConnected(bool connected)
{
  m_Controls->btnXnatConnect->setToolTip(connected ? tr("Disconnect") : tr("Connect"));
  m_Controls->btnXnatConnect->setIcon(QIcon(connected ? DisconnectIcon : ConnectIcon));
}

bool QorvaXnatTreeBrowserView::ShowConnectionPreferences()
{
  QorvaPreferencesDialog dialog(QApplication::activeWindow());
  dialog.SetSelectedPage(PreferencePageId);
  return dialog.exec() == QDialog::Accepted;
}

QorvaXnatTreeBrowserView * QorvaXnatTreeBrowserView::FindOpen()
{
  sylv::IWorkbench * workbench = sylv::PlatformUI::IsWorkbenchRunning() ? sylv::PlatformUI::GetWorkbench() : nullptr;
  if (!workbench)
  {
    return nullptr;
  }
  for (const sylv::IWorkbenchWindow::Pointer & window : workbench->GetWorkbenchWindows())
  {
    const sylv::IWorkbenchPage::Pointer page = window ? window->GetActivePage() : sylv::IWorkbenchPage::Pointer();
    if (auto * view = page ? dynamic_cast<QorvaXnatTreeBrowserView *>(page->FindView(ViewId).GetPointer()) : nullptr)
    {
      return view;
    }
  }
  return nullptr;
}

void QorvaXnatTreeBrowserView::FollowUpload(QorvaXnatUploader & uploader)
{
  uploader.SetProgressBox(m_Controls->groupBox, m_Controls->progressBar);
  uploader.SetWaitingHandler(TransferWaiting());
  // The line under the tree tells how this upload ends, not how an earlier transfer did.
  ShowStatus(QString());
  uploader.SetStatusHandler(TransferStatus());
}

void QorvaXnatTreeBrowserView::UpdateSession(zorbXnatSession * session)
{
  if (!session || !session->isOpen())
  {
    return;
  }
  m_TreeModel->addDataModel(session->dataModel());
  m_Controls->treeView->reset();
  connect(session, &zorbXnatSession::progress, this, &QorvaXnatTreeBrowserView::OnProgress, Qt::UniqueConnection);
  connect(session, &zorbXnatSession::timedOut, this, &QorvaXnatTreeBrowserView::sessionTimedOutMsg, Qt::UniqueConnection);
  connect(session, &zorbXnatSession::aboutToTimeOut, this, &QorvaXnatTreeBrowserView::sessionTimesOutSoonMsg,
          Qt::UniqueConnection);
}

void QorvaXnatTreeBrowserView::CleanTreeModel(zorbXnatSession * session)
{
  if (!session)
  {
    return;
  }
  if (session->isOpen())
  {
    m_TreeModel->removeDataModel(session->dataModel());
    if (!m_ClosingSession && !QorvaXnatSessionRegistrar::Instance().IsWaiting())
    {
      // Neither a disconnect nor a time-out: the session ends by itself, because the server no
      // longer accepts it. Said once the call that met it has said how it ended.
      m_LostSession = session;
      QMetaObject::invokeMethod(this, &QorvaXnatTreeBrowserView::HandleLostSession, Qt::QueuedConnection);
    }
  }
  else
  {
    // The second announcement of a disposal: the rows went with the first.
    for (int row = m_TreeModel->rowCount() - 1; row >= 0; --row)
    {
      auto * dataModel = dynamic_cast<zorbXnatDataModel *>(m_TreeModel->xnatObject(m_TreeModel->index(row, 0)));
      if (dataModel && dataModel->session() == session)
      {
        m_TreeModel->removeDataModel(dataModel);
      }
    }
  }
  if (!m_TreeModel->IsWaiting())
  {
    // (While a fetch of the tree waits, the tree view lays out rows around it: it follows the
    // rows' removal once that has ended.)
    m_Controls->treeView->reset();
  }
}

void QorvaXnatTreeBrowserView::ResetControls()
{
  HideDetails();
  m_Controls->btnCreateXnatFolder->setEnabled(false);
  m_Controls->btnXnatDownload->setEnabled(false);
  m_Controls->btnXnatUpload->setEnabled(false);
  m_Controls->searchField->setEnabled(false);
  m_Controls->searchField->setText(QString());
  m_Controls->searchModeBox->setEnabled(false);
}

void QorvaXnatTreeBrowserView::OnProgress(QUuid, double progress)
{
  if (progress <= 0)
  {
    return;
  }
  // The box shows only while a transfer of this workbench has it up, under that transfer's
  // title: the progress of other requests (listings, fetches) does not bring it back with the
  // title of a transfer that has ended.
  if (m_Controls->groupBox->isHidden())
  {
    return;
  }
  m_Controls->progressBar->setValue(int(progress * 100));
}

// Time-outs ------------------------------------------------------------------------------------

void QorvaXnatTreeBrowserView::sessionTimedOutMsg()
{
  auto * session = qobject_cast<zorbXnatSession *>(sender());
  if (!session)
  {
    return;
  }
  if (m_Waiting > 0)
  {
    // Closing deletes the objects the waiting call uses: once it has ended.
    m_TimedOutWhileWaiting = session;
    return;
  }
  HandleTimeOut(session);
}

void QorvaXnatTreeBrowserView::HandleTimeOut(zorbXnatSession * session)
{
  if (session->isOpen())
  {
    m_TreeModel->removeDataModel(session->dataModel());
  }
  m_Controls->treeView->reset();
  {
    WaitingCall waiting(this);
    m_ClosingSession = true;
    session->close();
    m_ClosingSession = false;
  }
  QorvaMessageBox box(QMessageBox::Warning, tr("Session Timeout"), tr("The session timed out."), QMessageBox::Ok,
                      m_Controls->treeView);
  box.exec();
  ShowConnected(false);
  ResetControls();
}

void QorvaXnatTreeBrowserView::sessionTimesOutSoonMsg()
{
  AskToRenew(qobject_cast<zorbXnatSession *>(sender()));
}

void QorvaXnatTreeBrowserView::AskToRenew(const QPointer<zorbXnatSession> & session)
{
  if (!session || !session->isOpen())
  {
    return;
  }
  if (QWidget * popup = QApplication::activePopupWidget())
  {
    // A box that shows closes open menus: the entry a user is about to click would go with them
    // unheard. The question comes once the menu has closed (after what its entry started).
    if (!popup->findChild<QObject *>(WhenHidden::Name, Qt::FindDirectChildrenOnly))
    {
      new WhenHidden(popup, this, [this, session] { AskToRenew(session); });
    }
    return;
  }
  QorvaMessageBox box(QMessageBox::Warning, tr("Session Timeout Soon"),
                      tr("The session will time out in 1 minute.\nDo you want to renew the session?"),
                      QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(QMessageBox::No);
  QTimer timer;
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, &box, &QMessageBox::reject);
  timer.start(m_RenewalQuestionDelayMs);
  const int answer = box.exec();
  timer.stop();
  // The session may have timed out (and closed) while the question was open.
  if (answer != QMessageBox::Yes || !session || !session->isOpen())
  {
    return;
  }
  try
  {
    WaitingCall waiting(this);
    session->renew();
    if (m_TimedOutWhileWaiting == session)
    {
      // The time-out came while the renewal waited for the server, which has renewed the session.
      m_TimedOutWhileWaiting = nullptr;
    }
  }
  catch (const zorbRuntimeException & exception)
  {
    ShowFailure(exception, tr("Renewing the session failed!"));
  }
}

// Selection ------------------------------------------------------------------------------------

void QorvaXnatTreeBrowserView::OnXnatNodeSelected(const QModelIndex & index)
{
  if (!index.isValid())
  {
    return;
  }
  const zorbXnatObject * object = m_TreeModel->data(index, Qt::UserRole).value<zorbXnatObject *>();
  m_Controls->btnXnatDownload->setEnabled(QorvaXnatDownloader::IsDownloadable(object));
  m_Controls->btnCreateXnatFolder->setEnabled(TakesResourceFolders(object));
  m_Controls->btnXnatUpload->setEnabled(Is<zorbXnatResource>(object));
}

void QorvaXnatTreeBrowserView::FollowCurrentRow(const QModelIndex & current)
{
  if (m_Waiting > 0)
  {
    // The buttons stay disabled while a call waits: they follow the row once it has ended.
    m_CurrentRowChangedWhileWaiting = true;
    return;
  }
  FollowWithDetails(current);
  if (current.isValid())
  {
    OnXnatNodeSelected(current);
    return;
  }
  m_Controls->btnXnatDownload->setEnabled(false);
  m_Controls->btnCreateXnatFolder->setEnabled(false);
  m_Controls->btnXnatUpload->setEnabled(false);
}

void QorvaXnatTreeBrowserView::FollowWithDetails(const QModelIndex & current)
{
  if (current.isValid() && QPersistentModelIndex(current) == m_DetailsRow)
  {
    return;
  }
  // The panel shows the current row, or nothing: never the project, subject or experiment of a
  // row left meanwhile (a right click or the keyboard moves it without a click).
  HideDetails();
  if (!current.isValid() || QApplication::mouseButtons().testFlag(Qt::LeftButton))
  {
    return; // the click that the left button is making shows the row
  }
  // Shown once the event that made the row current has ended, since the details of a subject or
  // an experiment wait for the server; a click that came first has shown them already.
  const QPersistentModelIndex row(current);
  QMetaObject::invokeMethod(
    this,
    [this, row] {
      if (row.isValid() && row != m_DetailsRow && row == m_Controls->treeView->currentIndex() && m_Waiting == 0)
      {
        itemSelected(row);
      }
    },
    Qt::QueuedConnection);
}

void QorvaXnatTreeBrowserView::HideDetails()
{
  m_Controls->wgtExperimentInfo->hide();
  m_Controls->wgtSubjectInfo->hide();
  m_Controls->wgtProjectInfo->hide();
  m_DetailsRow = QPersistentModelIndex();
}

bool QorvaXnatTreeBrowserView::TakesResourceFolders(const zorbXnatObject * object)
{
  return Is<zorbXnatProject>(object) || Is<zorbXnatSubject>(object) || Is<zorbXnatExperiment>(object) ||
         Is<zorbXnatResourceFolder>(object);
}

void QorvaXnatTreeBrowserView::itemSelected(const QModelIndex & index)
{
  zorbXnatObject * object = m_TreeModel->data(index, Qt::UserRole).value<zorbXnatObject *>();
  if (object)
  {
    m_DetailsRow = index;
  }
  if (auto * project = dynamic_cast<zorbXnatProject *>(object))
  {
    m_Controls->wgtExperimentInfo->hide();
    m_Controls->wgtSubjectInfo->hide();
    m_Controls->wgtProjectInfo->SetProject(project);
    m_Controls->wgtProjectInfo->show();
  }
  else if (auto * subject = dynamic_cast<zorbXnatSubject *>(object))
  {
    const QPersistentModelIndex row(index);
    RefreshDetails(subject, QStringLiteral("subjects"), QStringLiteral("dob,gender,handedness,weight,height"));
    if (!row.isValid())
    {
      return; // the tree changed while the details were fetched
    }
    m_Controls->wgtExperimentInfo->hide();
    m_Controls->wgtProjectInfo->hide();
    m_Controls->wgtSubjectInfo->SetSubject(subject);
    m_Controls->wgtSubjectInfo->show();
  }
  else if (auto * experiment = dynamic_cast<zorbXnatExperiment *>(object))
  {
    const QPersistentModelIndex row(index);
    RefreshDetails(experiment, QStringLiteral("experiments"), QStringLiteral("date,time,scanner,modality"));
    if (!row.isValid())
    {
      return;
    }
    m_Controls->wgtSubjectInfo->hide();
    m_Controls->wgtProjectInfo->hide();
    m_Controls->wgtExperimentInfo->SetExperiment(experiment);
    m_Controls->wgtExperimentInfo->show();
  }
  else if (object)
  {
    // The panel shows what is selected, or nothing: never the experiment of an earlier click.
    HideDetails();
    m_DetailsRow = index;
  }
}

void QorvaXnatTreeBrowserView::RefreshDetails(zorbXnatObject * object, const QString & listing, const QString & columns)
{
  zorbXnatSession * session = QorvaXnatSessionRegistrar::FindRegisteredSession();
  if (!session || !object->parent())
  {
    return;
  }
  const QString path = QStringLiteral("%1/%2").arg(object->parent()->resourceUri(), listing);
  // A row is the object's when it carries the object's id (or, without one, its address).
  const QString id = object->property(QStringLiteral("ID"));
  const QString uri = object->property(QStringLiteral("URI"));
  const QString name = object->name();
  const QorvaXnatTreeGuard tree(object);
  try
  {
    QList<QVariantMap> rows;
    {
      WaitingCall waiting(this);
      rows = session->httpSync(session->httpGet(path, { { QStringLiteral("columns"), columns } }));
    }
    if (!tree.Holds())
    {
      return; // the session ended while the details were fetched, and the object with its tree
    }
    for (const QVariantMap & row : qAsConst(rows))
    {
      const bool same = !id.isEmpty() ? row.value(QStringLiteral("ID")).toString() == id
                                      : !uri.isEmpty() && row.value(QStringLiteral("URI")).toString() == uri;
      if (!same)
      {
        continue;
      }
      for (auto entry = row.constBegin(); entry != row.constEnd(); ++entry)
      {
        object->setProperty(entry.key(), entry.value());
      }
    }
  }
  catch (const zorbRuntimeException & exception)
  {
    ShowFailure(exception, tr("Fetching the details of %1 failed!").arg(name));
  }
}

// Search ---------------------------------------------------------------------------------------

void QorvaXnatTreeBrowserView::RunPendingSearch()
{
  if (m_SearchPending && !m_SearchBusy && m_Waiting == 0)
  {
    m_SearchPending = false;
    search(m_Controls->searchField->text());
  }
}

void QorvaXnatTreeBrowserView::search(const QString & toSearch)
{
  // Expanding the tree may fetch rows and wait: text typed meanwhile is searched for afterwards.
  if (m_SearchBusy || m_Waiting > 0)
  {
    m_SearchPending = true;
    return;
  }
  m_SearchBusy = true;
  QTreeView * tree = m_Controls->treeView;
  const int mode = m_Controls->searchModeBox->currentIndex();
  tree->collapseAll();
  tree->expandToDepth(mode);
  tree->clearSelection();

  for (const QPersistentModelIndex & row : qAsConst(m_HiddenRows))
  {
    if (row.isValid()) // rows the model dropped meanwhile are gone
    {
      tree->setRowHidden(row.row(), row.parent(), false);
    }
  }
  m_HiddenRows.clear();

  if (toSearch.isEmpty())
  {
    tree->collapseAll();
    tree->expandToDepth(0);
    m_SearchBusy = false;
    RunPendingSearch();
    return;
  }

  const QModelIndexList misses = m_TreeModel->match(m_TreeModel->index(0, 0), Qt::DisplayRole, toSearch, -1,
                                                    Qt::MatchContains | Qt::MatchRecursive);
  for (const QModelIndex & index : misses)
  {
    int depth = 0;
    for (QModelIndex ancestor = index.parent(); ancestor.isValid(); ancestor = ancestor.parent())
    {
      ++depth;
    }
    if ((depth == 1 && mode == 0) || (depth == 2 && mode == 1))
    {
      tree->setRowHidden(index.row(), index.parent(), true);
      m_HiddenRows << QPersistentModelIndex(index);
    }
  }
  m_SearchBusy = false;
  RunPendingSearch();
}
