// The tree browser's context menu and the actions behind it that create or show objects: refresh,
// copy an object's address, add a resource folder, create a subject or an experiment.
#include "QorvaXnatTreeBrowserView.h"
#include "ui_QorvaXnatTreeBrowserViewControls.h"

#include "QorvaXnatFailureCause.h"
#include "QorvaXnatSessionRegistrar.h"
#include "QorvaXnatTreeGuard.h"

#include "QorvaHttpStatusCodeHandler.h"
#include "QorvaXnatCreateObjectDialog.h"
#include "QorvaXnatTreeModel.h"
#include "lumlog.h"
#include "orvaModalDialogs.h"
#include "qFolioAPI.h"
#include "zorbRuntimeException.h"
#include "zorbXnatAssessor.h"
#include "zorbXnatAssessorFolder.h"
#include "zorbXnatExperiment.h"
#include "zorbXnatFile.h"
#include "zorbXnatProject.h"
#include "zorbXnatReconstruction.h"
#include "zorbXnatReconstructionFolder.h"
#include "zorbXnatResource.h"
#include "zorbXnatResourceFolder.h"
#include "zorbXnatScan.h"
#include "zorbXnatScanFolder.h"
#include "zorbXnatSession.h"
#include "zorbXnatSubject.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QInputDialog>
#include <QMenu>

#include <memory>


void QorvaXnatTreeBrowserView::OnContextMenuRequested(const QPoint & pos)
{
  if (!m_TreeModel || m_Waiting > 0)
  {
    return;
  }
  const QModelIndex index = m_Controls->treeView->indexAt(pos);
  if (!index.isValid())
  {
    return;
  }
  m_ContextMenu->clear();
  m_ContextMenu->addAction(tr("Refresh"), this, &QorvaXnatTreeBrowserView::OnContextMenuRefreshItem);
  m_ContextMenu->addAction(tr("Copy XNAT URL to clipboard"), this,
                           &QorvaXnatTreeBrowserView::OnContextMenuCopyXNATUrlToClipboard);
  m_ContextMenu->addSeparator();

  const zorbXnatObject * object = m_TreeModel->xnatObject(index);
  const bool file = Is<zorbXnatFile>(object);
  const bool project = Is<zorbXnatProject>(object);
  const bool subject = Is<zorbXnatSubject>(object);
  const bool scanOrAssessor = Is<zorbXnatScan>(object) || Is<zorbXnatAssessor>(object);
  if (file || scanOrAssessor || Is<zorbXnatScanFolder>(object) || Is<zorbXnatAssessorFolder>(object) ||
      Is<zorbXnatResource>(object) || Is<zorbXnatReconstruction>(object) || Is<zorbXnatReconstructionFolder>(object))
  {
    m_ContextMenu->addAction(tr("Download"), this, &QorvaXnatTreeBrowserView::OnContextMenuDownloadFile);
  }
  if (file)
  {
    m_ContextMenu->addAction(tr("Download and Open"), this, &QorvaXnatTreeBrowserView::OnContextMenuDownloadAndOpenFile);
  }
  if (TakesResourceFolders(object))
  {
    m_ContextMenu->addAction(tr("Add resource folder"), this, &QorvaXnatTreeBrowserView::OnContextMenuCreateResourceFolder);
  }
  if (scanOrAssessor || Is<zorbXnatResource>(object))
  {
    m_ContextMenu->addAction(tr("Upload File"), this, &QorvaXnatTreeBrowserView::OnContextMenuUploadFile);
  }
  if (project)
  {
    m_ContextMenu->addAction(tr("Create new subject"), this, &QorvaXnatTreeBrowserView::OnContextMenuCreateNewSubject);
  }
  if (subject)
  {
    m_ContextMenu->addAction(tr("Create new experiment"), this, &QorvaXnatTreeBrowserView::OnContextMenuCreateNewExperiment);
  }
  m_ContextMenu->popup(QCursor::pos());
}

void QorvaXnatTreeBrowserView::OnContextMenuRefreshItem()
{
  const QModelIndex index = m_Controls->treeView->currentIndex();
  if (!index.isValid() || m_Waiting > 0)
  {
    return;
  }
  m_TreeModel->ForgetFailedFetch(index);
  if (m_TreeModel->canFetchMore(index))
  {
    m_TreeModel->fetchMore(index); // never fetched: a fetch that failed before is tried again
    return;
  }
  RefreshRow(index);
}

bool QorvaXnatTreeBrowserView::RefreshRow(const QModelIndex & index)
{
  const QString name = index.data().toString();
  try
  {
    WaitingCall waiting(this);
    m_TreeModel->refresh(index);
    return true;
  }
  catch (const zorbRuntimeException & exception)
  {
    ShowFailure(exception, tr("Refresh of %1 failed!").arg(name));
    return false;
  }
}

void QorvaXnatTreeBrowserView::OnContextMenuCopyXNATUrlToClipboard()
{
  const zorbXnatObject * object = m_TreeModel->xnatObject(m_Controls->treeView->currentIndex());
  const zorbXnatSession * session = QorvaXnatSessionRegistrar::FindRegisteredSession();
  if (!object || !session)
  {
    return;
  }
  // The address the session talks to (server and port), never with user info in it.
  const QString server = qFolioAPI::withoutUserInfo(session->url().toString(QUrl::StripTrailingSlash));
  QApplication::clipboard()->setText(server + object->resourceUri());
}

zorbXnatResource * QorvaXnatTreeBrowserView::InternalAddResourceFolder(zorbXnatObject * object)
{
  QInputDialog dialog(m_Controls->treeView);
  dialog.setWindowTitle(tr("Create XNAT resource folder"));
  dialog.setLabelText(tr("Folder name:"));
  dialog.setTextEchoMode(QLineEdit::Normal);
  dialog.setTextValue(tr("data"));
  const QorvaXnatTreeGuard tree(object);
  if (orva::ModalDialogs::Exec(dialog, [&dialog] { return dialog.exec(); }) != QDialog::Accepted || !tree.Holds())
  {
    return nullptr;
  }
  QString name = dialog.textValue();
  if (name.isEmpty())
  {
    name = QStringLiteral("NO LABEL");
  }
  if (dynamic_cast<zorbXnatResourceFolder *>(object))
  {
    object = object->parent();
  }
  if (!object)
  {
    return nullptr;
  }
  zorbXnatResource * made = nullptr;
  try
  {
    WaitingCall waiting(this);
    made = object->addResourceFolder(name);
  }
  catch (const zorbRuntimeException & exception)
  {
    ShowFailure(exception, tr("Creating the resource folder %1 failed!").arg(name));
    return nullptr;
  }
  // The end of the wait may have closed a session that timed out meanwhile: the new resource went
  // with its tree.
  return tree.Holds() ? made : nullptr;
}

void QorvaXnatTreeBrowserView::OnContextMenuCreateResourceFolder()
{
  if (zorbXnatObject * object = m_TreeModel->xnatObject(m_Controls->treeView->currentIndex()); object && m_Waiting == 0)
  {
    InternalAddResourceFolder(object);
  }
}

void QorvaXnatTreeBrowserView::OnCreateResourceFolder()
{
  const QPersistentModelIndex index = m_Controls->treeView->currentIndex();
  if (!index.isValid() || m_Waiting > 0)
  {
    return;
  }
  // Only a folder that was made is shown: after a failure (said once) nothing is asked again.
  if (InternalAddResourceFolder(m_TreeModel->xnatObject(index)) && index.isValid())
  {
    OnContextMenuRefreshItem();
  }
}

void QorvaXnatTreeBrowserView::OnContextMenuCreateNewSubject()
{
  CreateNewObject(QorvaXnatCreateObjectDialog::NEW_SUBJECT);
}

void QorvaXnatTreeBrowserView::OnContextMenuCreateNewExperiment()
{
  CreateNewObject(QorvaXnatCreateObjectDialog::NEW_EXPERIMENT);
}

void QorvaXnatTreeBrowserView::CreateNewObject(int type)
{
  const QPersistentModelIndex parentRow = m_Controls->treeView->currentIndex();
  zorbXnatObject * parent = m_TreeModel->data(parentRow, Qt::UserRole).value<zorbXnatObject *>();
  const bool subject = type == QorvaXnatCreateObjectDialog::NEW_SUBJECT;
  if (!parent || m_Waiting > 0 ||
      (subject ? !dynamic_cast<zorbXnatProject *>(parent) : !dynamic_cast<zorbXnatSubject *>(parent)))
  {
    return;
  }
  std::unique_ptr<zorbXnatObject> created;
  {
    const QorvaXnatTreeGuard tree(parent);
    QorvaXnatCreateObjectDialog dialog{ QorvaXnatCreateObjectDialog::SpecificType(type) };
    created.reset(dialog.GetXnatObject()); // the dialog leaves it to its caller
    // A PUT of a label the server holds would change that object: such a label is refused
    // before anything is sent.
    dialog.SetLabelCheck([this, parent, type, &tree](const QString & label) {
      return tree.Holds() ? LabelTakenProblem(parent, type, label) : QString();
    });
    if (dialog.exec() != QDialog::Accepted || !tree.Holds())
    {
      return;
    }
  }
  zorbXnatObject * object = created.get();
  const QString label = object->property(QStringLiteral("label"));
  const QorvaXnatTreeGuard tree(parent);
  object->setParent(parent);
  std::unique_ptr<zorbException> failure;
  try
  {
    WaitingCall waiting(this);
    object->save(true);
  }
  catch (const zorbRuntimeException & exception)
  {
    failure.reset(exception.clone());
  }
  if (!tree.Holds())
  {
    // The session ended while the object was saved (a time-out handled at the end of the wait, a
    // rejected cookie): the parent went with its tree, and the object, its child, with it.
    (void)created.release();
    LUM_INFO << "Creating " << label << ": the XNAT session has ended.";
  }
  else
  {
    // The server's listing brings the new object into the tree, as it does every other: the one
    // sent is not kept beside it.
    parent->remove(object);
    created.reset();
  }
  if (failure)
  {
    ShowFailure(*failure, subject ? tr("Creating the subject %1 failed!").arg(label)
                                  : tr("Creating the experiment %1 failed!").arg(label));
    return;
  }
  SelectCreatedChild(parentRow, label);
}

QString QorvaXnatTreeBrowserView::LabelTakenProblem(zorbXnatObject * parent, int type, const QString & label)
{
  zorbXnatSession * session = QorvaXnatSessionRegistrar::FindRegisteredSession();
  if (!session || !session->isOpen())
  {
    return QString();
  }
  const bool subject = type == QorvaXnatCreateObjectDialog::NEW_SUBJECT;
  const QString listing = parent->resourceUri() + (subject ? QStringLiteral("/subjects") : QStringLiteral("/experiments"));
  const QString kind = subject ? tr("subject") : tr("experiment");
  const QString parentName = parent->name().isEmpty() ? parent->property(QStringLiteral("label")) : parent->name();
  QList<QVariantMap> rows;
  try
  {
    WaitingCall waiting(this);
    rows = session->httpSync(session->httpGet(listing, { { QStringLiteral("columns"), QStringLiteral("ID,label") } }));
  }
  catch (const zorbRuntimeException & exception)
  {
    // Unchecked, nothing is sent.
    return tr("Whether a %1 \"%2\" already exists could not be checked: %3")
      .arg(kind, label, QorvaXnatFailureCause::Of(exception));
  }
  // The server finds objects by label or by id, in any letter case.
  for (const QVariantMap & row : qAsConst(rows))
  {
    for (const QString & key : { QStringLiteral("label"), QStringLiteral("ID") })
    {
      if (row.value(key).toString().compare(label, Qt::CaseInsensitive) == 0)
      {
        const QString taken = subject ? tr("A subject \"%1\" already exists in the project \"%2\".")
                                      : tr("An experiment \"%1\" already exists in the subject \"%2\".");
        return taken.arg(row.value(key).toString(), parentName) + tr(" Please choose another ID.");
      }
    }
  }
  return QString();
}

void QorvaXnatTreeBrowserView::SelectCreatedChild(const QPersistentModelIndex & parent, const QString & label)
{
  if (!parent.isValid())
  {
    return;
  }
  // Only the parent's rows are fetched again: the rows the user opened stay open.
  if (!RefreshRow(parent) || !parent.isValid())
  {
    return;
  }
  m_Controls->treeView->expand(parent);
  for (int row = 0; row < m_TreeModel->rowCount(parent); ++row)
  {
    const QModelIndex child = m_TreeModel->index(row, 0, parent);
    const zorbXnatObject * object = m_TreeModel->xnatObject(child);
    if (object && object->property(QStringLiteral("label")) == label)
    {
      m_Controls->treeView->setCurrentIndex(child);
      m_Controls->treeView->scrollTo(child);
      OnXnatNodeSelected(child);
      return;
    }
  }
}
