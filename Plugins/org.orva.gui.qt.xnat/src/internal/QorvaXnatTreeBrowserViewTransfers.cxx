// The tree browser's transfers: downloads of files and DICOM series into the local download folder
// and the data storage (double click, the download button, "Download" and "Download and Open"),
// and uploads of data nodes and files (drops from the data manager, the upload button, "Upload
// File"). The roads themselves are QorvaXnatDownloader and QorvaXnatUploader; the view picks the
// object, hands them its folder, mode and progress box, and refreshes the tree afterwards.
#include "QorvaXnatTreeBrowserView.h"
#include "ui_QorvaXnatTreeBrowserViewControls.h"

#include "QorvaXnatConnectionPreferences.h"
#include "QorvaXnatDownloader.h"
#include "QorvaXnatLocalPaths.h"
#include "QorvaXnatTreeGuard.h"
#include "QorvaXnatUploader.h"
#include "org_orva_gui_qt_xnatinterface_Activator.h"

#include "QorvaFileDialog.h"
#include "QorvaHttpStatusCodeHandler.h"
#include "QorvaMessageBox.h"
#include "QorvaXnatTreeModel.h"
#include "QorvaXnatUploadFromDataStorageDialog.h"
#include "lumlog.h"
#include "zorbRuntimeException.h"
#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatFile.h"
#include "zorbXnatResource.h"
#include "zorbXnatResourceFolder.h"
#include "zorbXnatScan.h"

#include <QDir>
#include <QTimer>

QorvaXnatWaiting::Handler QorvaXnatTreeBrowserView::TransferWaiting()
{
  // A transfer of another part of the workbench may outlive the view it is shown in.
  const QPointer<QorvaXnatTreeBrowserView> view(this);
  return [view](bool waiting) {
    if (view)
    {
      waiting ? view->BeginWaiting() : view->EndWaiting();
    }
  };
}

QorvaXnatDownloader QorvaXnatTreeBrowserView::MakeDownloader(orva::DataStorage * storage)
{
  QorvaXnatDownloader downloader;
  downloader.SetDownloadFolder(m_DownloadPath);
  downloader.SetSilentMode(m_SilentMode);
  const sylv::IPreferences::Pointer preferences = QorvaXnatConnectionPreferences::Node();
  downloader.SetServerAddress(preferences ? preferences->Get(QorvaXnatConnectionPreferences::ServerAddress, QString())
                                          : QString());
  downloader.SetDataStorage(storage);
  downloader.SetDialogParent(m_Controls->treeView);
  downloader.SetProgressBox(m_Controls->groupBox, m_Controls->progressBar);
  downloader.SetCancelButton(m_Controls->btnCancelTransfer);
  downloader.SetWaitingHandler(TransferWaiting());
  downloader.SetStatusHandler(TransferStatus());
  return downloader;
}

QorvaXnatUploader QorvaXnatTreeBrowserView::MakeUploader()
{
  QorvaXnatUploader uploader;
  uploader.SetTemporaryFolder(QorvaXnatUploader::TemporaryFolder());
  uploader.SetSilentMode(m_SilentMode);
  FollowUpload(uploader);
  return uploader;
}

std::function<void(const QString &)> QorvaXnatTreeBrowserView::TransferStatus()
{
  const QPointer<QorvaXnatTreeBrowserView> view(this);
  return [view](const QString & text) {
    if (view)
    {
      view->ShowStatus(text);
    }
  };
}

void QorvaXnatTreeBrowserView::OnPreferencesChanged(const sylv::ISylvPreferences * preferences)
{
  if (!preferences)
  {
    return;
  }
  // Taken at once, as a restart would take it: a folder that does not exist yet is made when a
  // download first goes there, and an empty path is the plug-in's own folder.
  m_DownloadPath = QorvaXnatLocalPaths::DownloadFolder(preferences->Get(QorvaXnatConnectionPreferences::DownloadPath,
                                                                        QString()),
                                                       orva::org_orva_gui_qt_xnatinterface_Activator::GetPluginContext());
  m_SilentMode = preferences->GetBool(QorvaXnatConnectionPreferences::SilentMode, false);
}

// Downloads ------------------------------------------------------------------------------------

void QorvaXnatTreeBrowserView::OnActivatedNode(const QModelIndex & index)
{
  if (!index.isValid() || m_Waiting > 0)
  {
    return;
  }
  const orva::DataStorage::Pointer storage = GetDataStorage();
  QorvaXnatDownloader downloader = MakeDownloader(storage);
  downloader.DownloadOnActivation(m_TreeModel->xnatObject(index), index.data(Qt::DisplayRole).toString());
}

void QorvaXnatTreeBrowserView::OnDownloadSelectedXnatFile()
{
  const QModelIndex index = m_Controls->treeView->currentIndex();
  if (QorvaXnatDownloader::IsDownloadable(m_TreeModel->xnatObject(index)))
  {
    InternalFileDownload(index, true);
  }
}

void QorvaXnatTreeBrowserView::OnContextMenuDownloadFile()
{
  InternalFileDownload(m_Controls->treeView->currentIndex(), false);
}

void QorvaXnatTreeBrowserView::OnContextMenuDownloadAndOpenFile()
{
  InternalFileDownload(m_Controls->treeView->currentIndex(), true);
}

void QorvaXnatTreeBrowserView::InternalFileDownload(const QModelIndex & index, bool load)
{
  if (!index.isValid() || m_Waiting > 0)
  {
    return;
  }
  const orva::DataStorage::Pointer storage = GetDataStorage();
  QorvaXnatDownloader downloader = MakeDownloader(storage);
  downloader.Download(m_TreeModel->xnatObject(index), load);
}

// Uploads --------------------------------------------------------------------------------------

void QorvaXnatTreeBrowserView::QueueDroppedUpload(const QList<orva::DataNode *> & nodes, zorbXnatObject *,
                                                  const QModelIndex & index)
{
  // The drop is still being delivered: its upload (dialogs, waits for the server) runs once it
  // has ended, with the nodes kept alive and the row followed until then.
  QList<orva::DataNode::Pointer> kept;
  for (orva::DataNode * node : nodes)
  {
    kept << orva::DataNode::Pointer(node);
  }
  const QPersistentModelIndex row(index);
  QTimer::singleShot(0, this, [this, kept, row]() {
    if (!row.isValid())
    {
      return; // the row went (a refresh, a disconnect) before the upload could start
    }
    QList<orva::DataNode *> nodes;
    for (const orva::DataNode::Pointer & node : kept)
    {
      nodes << node.GetPointer();
    }
    OnUploadResource(nodes, m_TreeModel->xnatObject(row), row);
  });
}

void QorvaXnatTreeBrowserView::OnUploadResource(const QList<orva::DataNode *> & nodes, zorbXnatObject * object,
                                                const QModelIndex & parentIndex)
{
  if (!object || m_Waiting > 0)
  {
    return;
  }
  const QPersistentModelIndex row(parentIndex);
  const bool resourceFolder = dynamic_cast<zorbXnatResourceFolder *>(object) != nullptr;
  zorbXnatObject * destination = object;
  if (!dynamic_cast<zorbXnatResource *>(object))
  {
    destination = InternalAddResourceFolder(object);
    if (!destination)
    {
      LUM_WARN << "Resource folder could not be created!";
      return;
    }
  }
  // Boxes between the nodes run event loops in which the session may time out and take its
  // objects with it; the nodes are kept by the list's owner for as long as this runs.
  const QorvaXnatTreeGuard tree(destination);
  QorvaXnatUploader uploader = MakeUploader();
  bool uploaded = false;
  for (const orva::DataNode * node : nodes)
  {
    if (!tree.Holds() || !node || !node->GetData() || !uploader.UploadNode(node, destination))
    {
      break;
    }
    uploaded = true;
  }
  // Once, after the last node: a refresh rebuilds the row's children, among them a resource just
  // made under it, which the following nodes still go to.
  if (!uploaded || !tree.Holds() || !row.isValid())
  {
    return;
  }
  // A new resource was made under the object that owns the resource folder: that object's row
  // gets it.
  RefreshRow(resourceFolder ? row.parent() : QModelIndex(row));
}

void QorvaXnatTreeBrowserView::OnUploadFromDataStorage()
{
  if (m_Waiting > 0)
  {
    return;
  }
  QorvaXnatUploadFromDataStorageDialog dialog(nullptr);
  const orva::DataStorage::Pointer storage = GetDataStorage();
  dialog.SetDataStorage(storage);
  const QPersistentModelIndex index = m_Controls->treeView->currentIndex();
  if (dialog.exec() != QDialog::Accepted)
  {
    return;
  }
  const orva::DataNode::Pointer node = dialog.GetSelectedNode();
  if (!node || !index.isValid())
  {
    return;
  }
  OnUploadResource({ node.GetPointer() }, m_TreeModel->xnatObject(index), index);
}

void QorvaXnatTreeBrowserView::OnContextMenuUploadFile()
{
  const QPersistentModelIndex index = m_Controls->treeView->currentIndex();
  if (m_Waiting > 0)
  {
    return;
  }
  if (!dynamic_cast<zorbXnatResource *>(m_TreeModel->xnatObject(index)))
  {
    // Scans and assessors hold their files in resources: a file goes into one of those.
    QorvaMessageBox box(QMessageBox::Information, QString(),
                        tr("Files are uploaded into a resource. Please choose a resource of this object."), QMessageBox::Ok,
                        m_Controls->treeView);
    box.exec();
    return;
  }
  const QString path = QorvaFileDialog::getOpenFileName(m_Controls->treeView, tr("Open File"), QDir::homePath(), QString());
  // The file dialog ran an event loop: the row may have gone meanwhile.
  auto * resource = index.isValid() ? dynamic_cast<zorbXnatResource *>(m_TreeModel->xnatObject(index)) : nullptr;
  if (!resource || path.isEmpty())
  {
    return;
  }
  zorbXnatFile * file = MakeUploader().UploadLocalFile(path, resource);
  if (!file || !index.isValid())
  {
    return;
  }
  // A replaced file keeps its row, which shows the object just sent.
  for (int row = 0; row < m_TreeModel->rowCount(index); ++row)
  {
    if (m_TreeModel->index(row, 0, index).data().toString() == file->name())
    {
      return;
    }
  }
  m_TreeModel->addChildNode(index, file);
}
