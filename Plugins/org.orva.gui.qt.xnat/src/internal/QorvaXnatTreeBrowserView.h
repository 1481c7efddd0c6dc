#ifndef QorvaXnatTreeBrowserView_h
#define QorvaXnatTreeBrowserView_h

#include "QorvaAbstractView.h"
#include "QorvaXnatWaiting.h"

#include "orvaDataNode.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QUuid>

#include <memory>

class QDockWidget;
class QModelIndex;
class QMenu;
class QorvaXnatTreeModel;
class QorvaXnatDownloader;
class QorvaXnatUploader;
class zorbException;
class zorbXnatFile;
class zorbXnatObject;
class zorbXnatResource;
class zorbXnatSession;

namespace orva
{
class XnatSessionTracker;
}
namespace Ui
{
class QorvaXnatTreeBrowserViewControls;
}

/** The XNAT tree browser: connects to and disconnects from the workbench's XNAT session (through
 *  the session manager), shows the server's objects as a tree, the clicked project, subject or
 *  experiment in an info panel, filters projects or subjects by a search text, and offers a
 *  context menu to refresh rows, copy an object's address and create resource folders, subjects
 *  and experiments. It downloads files and DICOM series into a local folder that mirrors the
 *  server's paths and loads them into the data storage (double click, the download button,
 *  "Download" and "Download and Open"), and uploads data nodes and files (drops of nodes from the
 *  data manager, the upload button, "Upload File"). A session that is about to time out asks
 *  whether to renew it (No by itself after a minute; not while a menu is open, which the question
 *  would close under the pointer); one that timed out is closed and said so, unless the renewal
 *  asked for was under way then and went through. A session that the server no longer accepts (it
 *  was restarted, or the session ran out there) shows the browser disconnected, with the reason
 *  under the tree; Connect logs in again.
 *
 *  Server calls wait in nested event loops. While one waits (the view's own or a fetch of its
 *  tree), the controls that would start another call (the context menu's entries among them) are
 *  disabled, the view cannot be closed, a busy cursor shows, and a time-out of the session is
 *  handled only once the call has ended (a fetch of the tree's, once the tree view's layout that
 *  asked for it has ended). Roads that hold tree objects across a wait or a dialog touch them again
 *  only while their tree stands (QorvaXnatTreeGuard). */
class QorvaXnatTreeBrowserView : public QorvaAbstractView
{
  Q_OBJECT

public:
  static const QString ViewId;

  QorvaXnatTreeBrowserView();
  ~QorvaXnatTreeBrowserView() override;

  /** Does nothing. */
  void SetFocus() override;

  /** How long the renewal question waits for an answer before it counts as No (60000 ms). */
  void SetRenewalQuestionDelay(int milliseconds) { m_RenewalQuestionDelayMs = milliseconds; }

  /** Whether a server call of the view or of its tree is waiting. */
  bool IsWaiting() const { return m_Waiting > 0; }

  /** The folder downloads go to, ending with "/". */
  const QString & GetDownloadPath() const { return m_DownloadPath; }

  /** The tree browser open in the workbench, or null. */
  static QorvaXnatTreeBrowserView * FindOpen();
  /** Shows an upload that another part of the workbench runs in this view's progress box and,
   *  when it ends, on the line under the tree, and holds back the view's own server calls while it
   *  waits. */
  void FollowUpload(QorvaXnatUploader & uploader);

protected:
  void CreateViewControls(QWidget * parent) override;
  /** Takes a changed "Download Path" when it names an existing folder, and "Silent Mode". */
  void OnPreferencesChanged(const sylv::ISylvPreferences * preferences) override;
  bool eventFilter(QObject * watched, QEvent * event) override;

protected slots:
  void UpdateSession(zorbXnatSession * session);
  void CleanTreeModel(zorbXnatSession * session);
  void search(const QString & toSearch);
  void OnContextMenuRequested(const QPoint & pos);
  void OnContextMenuCreateResourceFolder();
  void OnContextMenuCreateNewSubject();
  void OnContextMenuCreateNewExperiment();
  void OnContextMenuCopyXNATUrlToClipboard();
  void OnContextMenuRefreshItem();
  void OnProgress(QUuid queryId, double progress);
  void itemSelected(const QModelIndex & index);
  void sessionTimedOutMsg();
  void sessionTimesOutSoonMsg();
  void ToggleConnection();
  void OnXnatNodeSelected(const QModelIndex & index);
  void OnCreateResourceFolder();
  void OnActivatedNode(const QModelIndex & index);
  void OnDownloadSelectedXnatFile();
  void OnContextMenuDownloadFile();
  void OnContextMenuDownloadAndOpenFile();
  void OnContextMenuUploadFile();
  void OnUploadResource(const QList<orva::DataNode *> & nodes, zorbXnatObject * object, const QModelIndex & parentIndex);
  void OnUploadFromDataStorage();

private slots:
  /** The row's listing failed (said by the tree model): it is closed, so that opening it again
   *  tries again. */
  void CloseFailedRow(const QModelIndex & index);

private:
  /** Whether the object is of the XNAT class T (or derived from it). */
  template <class T>
  static bool Is(const zorbXnatObject * object)
  {
    return dynamic_cast<const T *>(object) != nullptr;
  }

  /** Whether a resource folder can be added under the object (under a resource folder's owner). */
  static bool TakesResourceFolders(const zorbXnatObject * object);

  /** Marks a server call of the view as waiting for as long as it lives. */
  class WaitingCall;

  /** Asks for a name and creates a resource folder under the object (under the owner of a
   *  resource folder); the new resource, or null when cancelled or refused. */
  zorbXnatResource * InternalAddResourceFolder(zorbXnatObject * object);
  /** Runs the create dialog for a subject (under a project) or an experiment (under a subject),
   *  saves the new object and rebuilds the tree. */
  void CreateNewObject(int type);
  /** Brings the subject's or experiment's details from the server into its properties. */
  void RefreshDetails(zorbXnatObject * object, const QString & listing, const QString & columns);
  /** Fetches the row's children again (waiting); false when the server refused (said). */
  bool RefreshRow(const QModelIndex & index);
  /** Selects the child of the row whose object has that label (a subject or experiment just
   *  made), after refreshing the row from the server. */
  void SelectCreatedChild(const QPersistentModelIndex & parent, const QString & label);
  /** Checks on the server that the parent has no subject (or experiment) of that label or id;
   *  why not, or empty. */
  QString LabelTakenProblem(zorbXnatObject * parent, int type, const QString & label);
  /** Downloads the file or DICOM series of the row; loads it into the data storage when `load`. */
  void InternalFileDownload(const QModelIndex & index, bool load);
  /** Tells the view that a transfer waits for the server (true) or has stopped waiting (false). */
  QorvaXnatWaiting::Handler TransferWaiting();
  /** Puts how a transfer ended on the line under the tree. */
  std::function<void(const QString &)> TransferStatus();
  /** The download and upload roads, set up with the view's folder, mode, progress box and waiting. */
  QorvaXnatDownloader MakeDownloader(orva::DataStorage * storage);
  QorvaXnatUploader MakeUploader();
  /** A drop ends before its upload starts: the nodes and the row are kept until then. */
  void QueueDroppedUpload(const QList<orva::DataNode *> & nodes, zorbXnatObject * target, const QModelIndex & index);
  void ResetControls();
  /** Sets the three action buttons and the info panel for the current row (all disabled and
   *  hidden without one). */
  void FollowCurrentRow(const QModelIndex & current);
  /** The info panel follows a row that became current: hidden at once, then showing the row's
   *  project, subject or experiment once the event that made it current has ended. */
  void FollowWithDetails(const QModelIndex & current);
  void HideDetails();
  void ShowConnected(bool connected);
  /** Opens the connection page; whether the user confirmed it with OK. */
  bool ShowConnectionPreferences();
  /** Opens the registered session (registering one from the preferences first); on failure says
   *  why in the status line, disposes of the session and returns false. */
  bool Connect();
  /** One line under the tree: the outcome of the last connect or transfer; hidden when empty. */
  void ShowStatus(const QString & text);
  /** Says that a request failed: on the line under the tree (`failed` and the cause) and in the
   *  status-code handler's box. */
  void ShowFailure(const zorbException & failure, const QString & failed);
  /** Runs the search for the text typed while a search or another server call was waiting. */
  void RunPendingSearch();
  void HandleTimeOut(zorbXnatSession * session);
  /** Shows the browser disconnected, with the reason, once no call waits any more, when the
   *  session has ended by itself (the server no longer accepted it). */
  void HandleLostSession();
  /** Asks the renewal question once no menu is open (the question would close it). */
  void AskToRenew(const QPointer<zorbXnatSession> & session);
  /** Handles a time-out that came while a call waited, unless another call waits now (its end
   *  handles it). */
  void HandleTimeOutAfterWaiting();

  void BeginWaiting();
  /** Ends a wait; a time-out that came meanwhile is handled now, or once the caller has returned
   *  to the event loop. */
  void EndWaiting(bool handleTimeOutNow = true);

  std::unique_ptr<Ui::QorvaXnatTreeBrowserViewControls> m_Controls;
  QorvaXnatTreeModel * m_TreeModel;
  orva::XnatSessionTracker * m_SessionTracker = nullptr;
  QMenu * m_ContextMenu = nullptr;
  QList<QPersistentModelIndex> m_HiddenRows;
  bool m_SearchBusy = false;
  bool m_SearchPending = false;
  QString m_DownloadPath;
  bool m_SilentMode = false;

  int m_RenewalQuestionDelayMs = 60000;
  int m_Waiting = 0;
  QList<QPointer<QWidget>> m_DisabledWhileWaiting;
  QPointer<QWidget> m_FocusBeforeWaiting;
  QPointer<QDockWidget> m_Dock;
  QPointer<zorbXnatSession> m_TimedOutWhileWaiting;
  /** The session that ended by itself, until the browser shows it. */
  QPointer<zorbXnatSession> m_LostSession;
  /** Whether the view is closing the session itself (a time-out). */
  bool m_ClosingSession = false;
  bool m_CurrentRowChangedWhileWaiting = false;
  /** The row whose project, subject or experiment the info panel shows (or that showed nothing). */
  QPersistentModelIndex m_DetailsRow;
};

class QorvaXnatTreeBrowserView::WaitingCall
{
public:
  explicit WaitingCall(QorvaXnatTreeBrowserView * view)
    : m_View(view)
  {
    m_View->BeginWaiting();
  }
  ~WaitingCall() { m_View->EndWaiting(); }
  WaitingCall(const WaitingCall &) = delete;

private:
  QorvaXnatTreeBrowserView * m_View;
};

#endif
