#include "QorvaUploadToXNATAction.h"

#include "QorvaXnatConnectionPreferences.h"
#include "QorvaXnatOrigin.h"
#include "QorvaXnatSessionRegistrar.h"
#include "QorvaXnatTreeBrowserView.h"
#include "QorvaXnatUploader.h"
#include "org_orva_gui_qt_xnatinterface_Activator.h"

#include "QorvaMessageBox.h"
#include "QorvaSelectXnatUploadDestinationDialog.h"
#include "orvaWorkbenchUtil.h"
#include "zorbRuntimeException.h"
#include "zorbXnatSession.h"

#include <QPointer>
#include <QUrl>

void QorvaUploadToXNATAction::Run(const QList<orva::DataNode::Pointer> & selectedNodes)
{
  if (selectedNodes.size() != 1)
  {
    QorvaMessageBox box(QMessageBox::Information, QString(), tr("Please select only one data node for upload"),
                        QMessageBox::Ok);
    box.exec();
    return;
  }
  QPointer<zorbXnatSession> session = orva::org_orva_gui_qt_xnatinterface_Activator::GetXnatModuleContext()
                                        ? QorvaXnatSessionRegistrar::FindRegisteredSession()
                                        : nullptr;
  if (!session || !session->isOpen())
  {
    QorvaMessageBox box(QMessageBox::Information, QString(), tr("You are not connected to a XNAT server!"), QMessageBox::Ok);
    box.setInformativeText(tr("Please use the 'Connect' button in the Preferences."));
    box.exec();
    return;
  }
  const orva::DataNode::Pointer node = selectedNodes.first();
  const orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
  if (!node || !storage)
  {
    return;
  }

  // Data goes back only to the server it came from. Data of another server, or of one that its
  // origin does not name (as earlier versions kept it), gets no proposal here: its destination
  // is chosen anew in the tree of this server, which the dialog names.
  const QUrl server = session->url();
  const QString origin = QorvaXnatUploader::Origin(*storage, node);
  const bool elsewhere = !origin.isEmpty() && !QorvaXnatOrigin::IsOn(origin, server);
  const QString originPath = QorvaXnatOrigin::PathOn(origin, server);
  const QStringList listings = elsewhere ? QStringList() : QorvaXnatUploader::ResourceListings(*storage, node, server);
  const QStringList names = QorvaXnatUploader::ProposedResourceNames(*session, listings, originPath);
  QorvaSelectXnatUploadDestinationDialog dialog(session, names, nullptr);
  dialog.setWindowTitle(tr("Select XNAT upload destination"));
  // The folder of the resource the data came from (the node's own, else its last source's), whose
  // resource is proposed first; without one, the folder whose names come first.
  const QString folder = QorvaXnatUploader::ListingOf(originPath);
  dialog.SetXnatResourceFolderUrl(!folder.isEmpty() || listings.isEmpty() ? folder : listings.first());
  if (elsewhere)
  {
    dialog.SetOriginNote(
      QorvaXnatOrigin::NamesServer(origin)
        ? tr("This data came from another XNAT server, %1. Choose where it goes on this server.")
            .arg(QorvaXnatOrigin::ServerOf(origin))
        : tr("The XNAT server this data came from is not known: its origin names only the path %1. Choose where "
             "it goes on this server.")
            .arg(origin));
  }
  if (dialog.exec() != QDialog::Accepted)
  {
    return;
  }
  // The session may have timed out or gone while the dialog was open.
  if (!session || !session->isOpen())
  {
    return;
  }
  QorvaXnatUploader uploader;
  uploader.SetTemporaryFolder(QorvaXnatUploader::TemporaryFolder());
  // The data manager's upload ends quietly when it went through; failures are shown, and a file
  // on the server is replaced only when the user says so (or chose silent mode).
  uploader.SetSuccessBoxes(false);
  const sylv::IPreferences::Pointer preferences = QorvaXnatConnectionPreferences::Node();
  uploader.SetSilentMode(preferences && preferences->GetBool(QorvaXnatConnectionPreferences::SilentMode, false));
  // The tree browser shows the upload in its progress box while it runs.
  if (QorvaXnatTreeBrowserView * browser = QorvaXnatTreeBrowserView::FindOpen())
  {
    browser->FollowUpload(uploader);
  }
  // Checked before a destination is asked for, which may create a resource folder on the server.
  if (!uploader.CheckUploadable(node))
  {
    return;
  }
  try
  {
    // Finding (or making) the destination waits for the server: the tree browser must not
    // disconnect meanwhile, which would delete it. The end of that wait may close a session that
    // timed out meanwhile, deleting it all the same.
    zorbXnatObject * destination = uploader.RunWaiting([&dialog] { return dialog.GetUploadDestination(); });
    if (destination && session && session->isOpen())
    {
      uploader.UploadNode(node, destination);
    }
  }
  catch (const zorbRuntimeException & exception)
  {
    // Finding or making the destination failed: nothing was sent.
    uploader.Failed(QString::fromStdString(node->GetName()) + QorvaXnatUploader::ExtensionFor(node->GetData()), exception);
  }
}
