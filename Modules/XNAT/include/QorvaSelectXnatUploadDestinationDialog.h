#ifndef QorvaSelectXnatUploadDestinationDialog_h
#define QorvaSelectXnatUploadDestinationDialog_h

#include <QDialog>
#include <QScopedPointer>
#include <QStringList>

class QLabel;
class QModelIndex;
class QorvaXnatTreeModel;
class zorbXnatObject;
class zorbXnatSession;
namespace Ui
{
class QorvaSelectXnatUploadDestinationDialogControls;
}

/** Asks where a data node goes on the XNAT server: a resource of the resource folder that the node
 *  came from (one of the names given, or a new one typed in after "Create new resource folder...")
 *  or any resource picked in a tree of the session's archive. Its first line names the server the
 *  upload goes to; a note under it may say where the data came from.
 *
 *  "Upload" is enabled only while the choice names a resource: a listed name, a typed name that
 *  may be one resource name (not empty, not "." or "..", without "/", "\", ":" or control
 *  characters; the line edit's tool tip says why a name is refused), or a resource row of the
 *  tree. Without names the list is switched off and only the tree is offered. GUI thread only. */
class QorvaSelectXnatUploadDestinationDialog : public QDialog
{
  Q_OBJECT

public:
  /** The dialog over the open `session`, offering `resourceNames` of the node's resource folder. */
  QorvaSelectXnatUploadDestinationDialog(zorbXnatSession * session, const QStringList & resourceNames,
                                         QWidget * parent = nullptr);
  ~QorvaSelectXnatUploadDestinationDialog() override;

  /** The remote URL of the node's origin, cut right after its last "resources/". */
  void SetXnatResourceFolderUrl(const QString & url);

  /** A note under the server's name about where the data came from (such as another server);
   *  hidden while empty. */
  void SetOriginNote(const QString & note);

  /** The chosen resource, read after the dialog was accepted. With the list chosen: a new resource
   *  object of that name under the folder that the resource folder URL points into (created on
   *  the server when it is not there yet; it belongs to the object tree), or null when the URL
   *  points into no object. With the tree chosen: the object of the current row, or null. The
   *  session's exceptions pass, and a resource name that may not be one is refused with a
   *  zorbXnatException before anything is sent. */
  zorbXnatObject * GetUploadDestination();

  /** Runs the dialog modally through the workbench's road of modal dialogs. */
  int exec() override;

protected slots:
  void OnUpload();
  void OnSelectResource(bool checked);
  void OnSelectFromTreeView(bool checked);
  void OnResourceEntered(const QString & text);
  void OnResourceSelected(const QString & text);
  void OnXnatNodeSelected(const QModelIndex & index);
  void OnCancel();

private:
  /** Grows the dialog by the height of a line shown above the form. */
  void MakeRoomFor(QLabel * label);

  QScopedPointer<Ui::QorvaSelectXnatUploadDestinationDialogControls> m_Controls;
  QorvaXnatTreeModel * m_TreeModel = nullptr;
  QString m_Url;
  QString m_ResourceName;
};

#endif
